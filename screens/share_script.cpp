/*
 * Builds share requests and hands them to ShellOs::Share. When the components wake, fields left
 * empty take their text from Settings, with built-in wording as the fallback. Sharing a picture
 * runs as a routine: it waits for the end of the frame, reads the pixels, writes a PNG into the
 * temporary cache folder and passes on its path. Without usable pixels or a written file, the text
 * is shared alone.
 */
#include "screens/share_script.h"

#include <filesystem>
#include <vector>

#include "base/const.h"
#include "platform/render/display.h"
#include "platform/render/renderer2d.h"
#include "platform/runtime/log.h"
#include "platform/storage/settings.h"
#include "screens/png_file.h"
#include "screens/shell_os.h"

namespace bf {
namespace {

std::string DefaultSubject() { return Settings::GetString("shareSubject", "Brightfold"); }
std::string DefaultText() {
    return Settings::GetString("shareText", "Can you beat my score in Brightfold? " + Const::PLAY_STORE_URL());
}

}  // namespace

void ShareScript::Awake() {
    if (m_Subject.empty()) m_Subject = DefaultSubject();
    if (m_Title.empty()) m_Title = Settings::GetString("shareTitle", "Share Brightfold");
    if (m_ShareText.empty()) m_ShareText = DefaultText();
}

void ShareScript::ShareText() { ShellOs::Share({m_Subject, m_Title, m_ShareText, ""}); }

void ShareScript::ShareScreenshot() { m_Capture = CoShareScreenshot(); }

Routine ShareScript::CoShareScreenshot() {
    co_await WaitForEndOfFrame();
    // Headless runs draw only on demand: draw this frame so there is one to copy.
    if (Display::IsOpen() && Display::Headless()) RenderSystem::Current().Render(false);
    Pixels frame;
    // A frame of 50 rows or fewer would have nothing left after the cut; 51 rows leave one.
    if (!Display::ReadPixels(frame) || frame.height <= kBottomRowsLeftOut) {
        Log::Error("No drawn screen to share; sharing the text alone");
        ShareText();
        co_return;
    }
    const int width = frame.width, height = frame.height - kBottomRowsLeftOut;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    // RGBA to RGB: pixel 2 reads bytes 8 to 10 and fills 6 to 8. Stopping at the reduced height
    // leaves out the last 50 rows.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = frame.rgba[i * 4 + k];
    frame = {};  // the copy is all that is needed now
    const std::string path = (std::filesystem::path(ShellOs::TemporaryCachePath()) / kSharedFileName).string();
    if (!WritePngRgb(path, width, height, rgb)) {
        ShareText();
        co_return;
    }
    ShellOs::Share({m_Subject, m_Title, m_ShareText, path});
}

void ShareText::Awake() {
    if (subject.empty()) subject = DefaultSubject();
    if (text.empty()) text = DefaultText();
}

void ShareText::Share() { ShellOs::Share({subject, "", text, ""}); }

}  // namespace bf
