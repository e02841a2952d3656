// Wiring of the localisation into the process: the house ads' texts, and the script runner.
#pragma once

namespace bf {

// Gives the house ads the table lookup; runner command {"language": NAME} (one of the four,
// as SetLanguage: every shown text follows at once); dump section "language": the current
// language and the number of entries in the table.
void RegisterLocalisation();

}  // namespace bf
