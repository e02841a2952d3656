/*
 * Shows this device's progress as a code in text, QR or file form, and takes in the code of
 * another device. OnActive makes the code as the screen opens, and the copy, QR and file buttons
 * all reuse that one m_Code. On the way in, typed text, opened or dropped files and the script
 * command all pass through the input field to OnCheckButton, so a code is read in one place. A
 * code that reads waits in m_Pending while the preview card is up; REPLACE hands it to the profile
 * and CANCEL drops it. BuildMoveProgress fills the Ref fields that the handlers work on.
 */
#include "screens/move_progress_controller.h"

#include "platform/render/display.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/services/os.h"
#include "platform/services/progress_file.h"
#include "platform/storage/files.h"
#include "platform/ui/focus.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "screens/popup_data.h"
#include "services/analytics/analytics_manager.h"
#include "services/localisation/localizes.h"
#include "ui/qr_code.h"
#include "ui/screen_builder.h"
#include "ui/toast.h"

namespace bf {
namespace {

constexpr float kWidth = 920, kHeight = 1560;
constexpr int kGroupsPerLine = 5;
const Color kRefusalColor = Color::Hex(0xc0263a);
constexpr std::size_t kMaxCodeFileBytes = 64 * 1024;  // a code is a few hundred signs

// The code in lines of a few groups, as it is read out or typed.
std::string CodeLines(const std::string& code) {
    // Each dash ends a group, and every fifth one becomes a line break while the others become
    // spaces: "A-B-C-D-E-F" gives "A B C D E", then "F" on the next line. This is for display
    // only; m_Code keeps its dashes.
    std::string out;
    int groups = 0;
    for (char c : code) {
        if (c != '-') {
            out += c;
            continue;
        }
        out += ++groups % kGroupsPerLine == 0 ? '\n' : ' ';
    }
    return out;
}

// The cast gives null when the top controller is of another class, so the script commands and the
// dump treat the screen as not open then.
MoveProgressController* Open() { return dynamic_cast<MoveProgressController*>(ScreenManager::TopController()); }

constexpr float kQrSide = 700;  // with its quiet zone
// The light margin on each side, counted in modules. Four is the quiet zone of the QR standard;
// with less, a scanner may not find the edge of the code.
constexpr int kQrQuietModules = 4;

// The QR code as a white square with its dark modules drawn as the runs of each row.
void AddQrPicture(GameObject* parent, const QrCode& qr) {
    // The square is moved up by 40 to make room for the hint: its lower edge is at 40 - 350 =
    // -310, and the hint's upper edge is at -395 + 55 = -340.
    RectTransform* square = ui::Centered("MoveProgressQrPicture", parent, {kQrSide, kQrSide}, {0, 40});
    ui::AddImage(square, "")->color = Color::White();
    // The margin counts twice, once for each side. A code of 33 modules gives 700 / (33 + 8),
    // about 17.07 units a module.
    const float module = kQrSide / static_cast<float>(qr.Size() + 2 * kQrQuietModules);
    for (int y = 0; y < qr.Size(); ++y)
        for (int x = 0; x < qr.Size();) {
            // The loop header has no step of its own: x moves by one over a light module and jumps
            // to the end of a run over dark ones. Both branches must move it, or the row never
            // ends.
            if (!qr.Dark(x, y)) {
                ++x;
                continue;
            }
            // `end` stops one past the last dark module, so the run is end - x wide. With 33
            // modules a side, a run from 0 to 6 gives end = 7 and a rectangle about 119.5 wide,
            // starting about 68.3 from the left edge.
            int end = x;
            while (end < qr.Size() && qr.Dark(end, y)) ++end;
            // The run hangs from the square's top left corner with y pointing up, so lower rows
            // need a negative y.
            const Vector2 at{(static_cast<float>(x + kQrQuietModules)) * module,
                             -(static_cast<float>(y + kQrQuietModules)) * module};
            RectTransform* run = ui::Element("QrRun", square->gameObject, {0, 1}, {0, 1}, {0, 1},
                                             {static_cast<float>(end - x) * module, module}, at);
            ui::AddImage(run, "")->color = Color::Black();
            x = end;
        }
}

}  // namespace

std::string MoveProgressController::RefusalText(PortableSave::Refusal refusal) {
    using R = PortableSave::Refusal;
    // There is no default case: a value that is not listed falls through to the empty text at the
    // end. The lines are ids that ShowMessage passes on to be localised, so a changed wording must
    // be changed in the table as well.
    switch (refusal) {
        case R::None: return "";
        case R::Empty: return "Type or paste a code first.";
        case R::Alphabet: return "This is not a progress code: it has letters a code never has.";
        case R::Length: return "This code is not complete: a part is missing or extra.";
        case R::Checksum: return "This code is damaged: check every letter and digit.";
        case R::NewerVersion: return "This code comes from a newer version of the game. Update the game, then try again.";
        case R::Contents: return "This code is damaged and cannot be used.";
    }
    return "";
}

void MoveProgressController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    // The code is a snapshot of the profile at this moment. Copying, saving and the QR picture use
    // this string and do not export again, so all of them carry the same progress.
    m_Code = PortableSave::Export(User::data());
    if (Label* l = codeText.Get()) l->SetText(CodeLines(m_Code));
    if (GameObject* panel = qrPanel.Get()) {
        // The picture is drawn once here, and OnQrButton only has to activate the card. When the
        // code cannot be encoded, the failure is logged and the text and file ways still work.
        if (const auto qr = QrCode::Encode(m_Code)) AddQrPicture(panel, *qr);
        else Log::Error("Move progress: a code of {} signs makes no QR code", m_Code.size());
    }
    AnalyticsManager::LogScreenView("Setting", "MoveProgress");
    AnalyticsManager::LogEvent("Setting_MoveProgress_Exported", "way", "code");
}

// The subscription is keyed by `this` and its lambda holds the bare pointer, so it must be taken
// back in OnDisable before the controller can go away.
void MoveProgressController::OnEnable() {
    DialogController::OnEnable();
    // On the desktop a progress file dropped on the window is opened as OPEN FILE opens one.
    Display::OnFileDropped().Subscribe(this, [this](const std::string& path) { OnFileDropped(path); });
}

void MoveProgressController::OnDisable() {
    // Removes what OnEnable subscribed, using the same key. Without it, a later drop would still
    // call into this controller, and enabling it again would add a second subscription.
    Display::OnFileDropped().UnsubscribeAll(this);
    DialogController::OnDisable();
}

// A drop can come at any moment, so it is ignored while the dialog is leaving or a preview waits
// for an answer. A file that cannot be read, or is over the size limit, goes on as "no text" with
// its path and reason.
void MoveProgressController::OnFileDropped(const std::string& path) {
    if (Closing() || PreviewOpen()) return;
    const FileRead read = ReadRegularFile(path, ProgressFile::kMaxBytes);
    TakeFile(read.Ok() ? std::optional<std::string>(read.bytes) : std::nullopt, path + ": " + read.why);
}

// An empty optional means that no file was opened; `why` is used only then, and only for the log.
// A file with empty text is still a file, and goes on to the check.
void MoveProgressController::TakeFile(std::optional<std::string> text, const std::string& why) {
    if (!text) {
        Log::Warning("Move progress: no file opened ({})", why);
        AnalyticsManager::LogEvent("Setting_MoveProgress_Refused", "reason", "no_file");
        // Where the desktop looks for it is where the player puts it.
        const std::string folder = ProgressFile::Folder().string();
        // The player gets the general line when there is no folder to name; otherwise the folder's
        // path takes the place of {0}.
        ShowMessage(folder.empty() ? Localizes::GetString("This file cannot be opened.")
                                   : Localizes::Format("Put the progress file in {0}, then try again.", folder));
        return;
    }
    // The text goes into the field first because OnCheckButton reads the field and takes no
    // argument. The player also sees which code was checked.
    if (TextInput* input = codeInput.Get()) input->SetText(*text);
    OnCheckButton();
}

// Closes one layer at a time: the preview first, then the QR card, and the dialog itself only when
// neither is open. The round close button and the QR card's CLOSE come here too, so they follow
// the same order.
void MoveProgressController::OnKeyBack() {
    if (PreviewOpen()) {
        OnCancelPreview();
        return;
    }
    if (QrOpen()) {
        // QrOpen has just shown that the card exists, so it is used here without another null
        // check.
        qrCard->SetActive(false);
        return;
    }
    DialogController::OnKeyBack();
}

void MoveProgressController::OnCopyButton() {
    // Copies the code with its dashes, not the spaced lines on the screen. The event below is
    // logged only when the clipboard took it.
    const bool copied = Os::SetClipboardText(m_Code);
    Toast::Show(copied ? "Code copied" : "The code could not be copied");
    if (copied) AnalyticsManager::LogEvent("Setting_MoveProgress_Exported", "way", "copy");
}

void MoveProgressController::OnQrButton() {
    GameObject* card = qrCard.Get();
    // Returning before the event keeps the count at one for each opening, however often the button
    // is pressed while the card is up.
    if (!card || QrOpen()) return;
    AnalyticsManager::LogEvent("Setting_MoveProgress_Exported", "way", "qr");
    card->SetActive(true);
}

void MoveProgressController::OnSaveFileButton() {
    // Both outcomes end in a popup. The reason for a failure goes only to the log, while a success
    // tells the player where the file is.
    const ProgressFile::Saved saved = ProgressFile::Save(m_Code);
    if (!saved.ok) {
        Log::Warning("Move progress: the code could not be saved as a file ({})", saved.why);
        ScreenManager::Add("Popup", PopupData(PopupType::OK, "The file could not be saved.", nullptr, nullptr));
        return;
    }
    AnalyticsManager::LogEvent("Setting_MoveProgress_Exported", "way", "file");
    ScreenManager::Add("Popup",
                       PopupData(PopupType::OK, Localizes::Format("Saved as a file: {0}", saved.where), nullptr, nullptr));
}

void MoveProgressController::OnOpenFileButton() {
    if (Closing() || PreviewOpen()) return;
    // The answer may come long after the press, as with a browser's file picker, and the screen
    // may be closed by then. The callback therefore holds a Ref instead of `this`, and looks again
    // whether the screen exists and is not closing.
    Ref<MoveProgressController> self(this);
    ProgressFile::Open([self](std::optional<std::string> text, const std::string& why) {
        if (MoveProgressController* screen = self.Get(); screen && !screen->Closing()) screen->TakeFile(std::move(text), why);
    });
}

// The card's own active flag is the state, with no separate bool to keep in step; a card that was
// not built counts as closed.
bool MoveProgressController::QrOpen() const {
    const GameObject* card = qrCard.Get();
    return card && card->ActiveSelf();
}

void MoveProgressController::ShowMessage(const std::string& id) {
    // The id is kept even when the label is missing, because the script dump reports it through
    // MessageId(). An empty id clears the line.
    m_MessageId = id;
    if (Label* l = importMessage.Get()) ui::Localize(l, id);
}

void MoveProgressController::OnCheckButton() {
    // While a preview is open, a second check would replace m_Pending under the numbers the player
    // is looking at, so it is ignored.
    if (Closing() || PreviewOpen()) return;
    const TextInput* input = codeInput.Get();
    PortableSave::Reading reading = PortableSave::Read(input ? input->text : "");
    // A refusal returns before m_Pending, the preview or the profile is touched. The log gets the
    // reader's detail as well, the event only the name of the refusal, and the player the line
    // from RefusalText.
    if (!reading.ok()) {
        Log::Warning("Move progress: a code was refused ({}: {})", PortableSave::RefusalName(reading.refusal), reading.detail);
        AnalyticsManager::LogEvent("Setting_MoveProgress_Refused", "reason", PortableSave::RefusalName(reading.refusal));
        ShowMessage(RefusalText(reading.refusal));
        return;
    }
    // Clears the reason left by an earlier refusal, which would otherwise still stand under the
    // field after the preview is cancelled.
    ShowMessage("");
    // The summary must be taken before the next line moves `reading` away.
    const PortableSave::Summary summary = PortableSave::Summarize(reading.moved);
    m_Pending = std::move(reading);
    auto show = [](Ref<Label>& label, const std::string& id, int value) {
        if (Label* l = label.Get()) ui::Localize(l, id, value);
    };
    show(previewDiamonds, "Diamonds: {0}", summary.diamonds);
    show(previewBest, "Best score: {0}", summary.bestArcade);
    show(previewStage, "Stage: {0}", summary.stage);
    show(previewBoosters, "Boosters: {0}", summary.boosters);
    show(previewSkins, "Skins: {0}", summary.skins);
    // Activated last, once the labels hold the new numbers. From here on PreviewOpen() is true,
    // which blocks further checks, drops and file openings.
    if (GameObject* card = preview.Get()) card->SetActive(true);
}

bool MoveProgressController::PreviewOpen() const {
    const GameObject* card = preview.Get();
    return card && card->ActiveSelf();
}

void MoveProgressController::OnCancelPreview() {
    // The waiting code is dropped together with the card, so OnReplaceButton has nothing to adopt
    // until another code has been checked.
    m_Pending.reset();
    if (GameObject* card = preview.Get()) card->SetActive(false);
}

void MoveProgressController::OnReplaceButton() {
    // The order of the tests matters: without a waiting code, BeginLeaving is not called and the
    // dialog stays as it is. When BeginLeaving answers false, the profile is not touched.
    if (!m_Pending || !BeginLeaving()) return;
    // The progress is moved out, which leaves m_Pending set but hollow; the reset on the next line
    // keeps it from being read or adopted again. The returned string says where the replaced
    // profile is kept.
    const std::string keptIn = User::AdoptMoved(std::move(m_Pending->moved));
    m_Pending.reset();
    AnalyticsManager::LogEvent("Setting_MoveProgress_Imported");
    Log::Info("Move progress: the moved progress is in; the replaced one is kept in {}", keptIn);
    // Whatever was open (a paused game, the shop) showed the old profile: Home shows the new one.
    ScreenManager::Load("Home");
    Toast::Show("Your progress is here");
}

namespace {

Label* AddLine(GameObject* parent, const std::string& name, const std::string& text, Vector2 size, Vector2 at, float fontSize,
               FontStyle style = FontStyle::Regular) {
    Label* label = ui::AddText(ui::Centered(name, parent, size, at), text, fontSize, ui::kPanelText);
    label->fontStyle = style;
    return label;
}

// The card over the dialog that shows what a code holds, with REPLACE and CANCEL.
GameObject* AddPreview(GameObject& root, MoveProgressController* controller) {
    // The button lambdas outlive this function, so they capture a Ref and test it before each
    // call.
    Ref<MoveProgressController> self(controller);
    const float height = 1280;
    const ui::OverlayCard overlay = ui::AddOverlayCard(root, "MoveProgressPreview", {860, height}, "THIS CODE HOLDS");
    GameObject* c = overlay.card;

    // The pointer to member lets one loop build each row and store its label in the right field of
    // the controller. Another row needs an entry here and a matching `show` line in OnCheckButton.
    struct Row {
        const char* name;
        std::string icon;
        Ref<Label> MoveProgressController::*label;
    };
    const ReferenceManager& items = ReferenceManager::Instance();
    const Row rows[] = {
        {"MoveProgressPreviewDiamonds", ui::UiSprite("diamond"), &MoveProgressController::previewDiamonds},
        {"MoveProgressPreviewBest", ui::UiSprite("trophy"), &MoveProgressController::previewBest},
        {"MoveProgressPreviewStage", ui::UiSprite("star"), &MoveProgressController::previewStage},
        {"MoveProgressPreviewBoosters", items.boosterBomb ? items.boosterBomb->icon.path : ui::UiSprite("play"),
         &MoveProgressController::previewBoosters},
        {"MoveProgressPreviewSkins", "BlockSkins/101/preview.svg", &MoveProgressController::previewSkins},
    };
    // The first row is at 640 - 230 = 410 and each next one 108 lower, so the fifth is at -22. The
    // loop leaves y at -130, which puts the warning at -170.
    float y = height / 2 - 230;
    for (const Row& row : rows) {
        RectTransform* rt = ui::Centered(row.name, c, {660, 96}, {0, y});
        // The icon hangs on the row's left edge, and x = 40 is half its width, so it covers 0 to
        // 80. The label starts at 110 and is 110 narrower than the row, so it ends at the row's
        // right edge.
        RectTransform* icon =
            ui::Element(std::string(row.name) + "Icon", rt->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {80, 80}, {40, 0});
        ui::AddImage(icon, row.icon)->preserveAspect = true;
        RectTransform* textRect =
            ui::Element(std::string(row.name) + "Label", rt->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {-110, 0}, {110, 0});
        Label* text = ui::AddLabel(textRect, "", 46, ui::kPanelText);
        text->alignment = TextAlign::Left;
        // The label stays empty until OnCheckButton writes the number of a checked code into it.
        controller->*row.label = text;
        y -= 108;
    }
    Label* warning =
        AddLine(c, "MoveProgressPreviewWarning", "It replaces the progress on this device, which is kept in a file there.",
                {740, 150}, {0, y - 40}, 36);
    warning->autoSize = true;
    ui::ButtonParts replace = ui::AddButton(c, "MoveProgressReplaceButton", "button_primary", {560, 140}, {0, -height / 2 + 290},
                                            "REPLACE", 58, [self] {
                                                if (self) self->OnReplaceButton();
                                            });
    FocusFirst(*replace.button->gameObject);
    ui::AddButton(c, "MoveProgressCancelButton", "button_secondary", {560, 140}, {0, -height / 2 + 125}, "CANCEL", 58, [self] {
        if (self) self->OnCancelPreview();
    });
    // The overlay's root is returned, not the card, because it is what gets switched on and off as
    // a whole.
    return overlay.root;
}

// The card over the dialog with the code as a QR code and how to use it.
GameObject* AddQrCard(GameObject& root, MoveProgressController* controller) {
    Ref<MoveProgressController> self(controller);
    const float height = 1300;
    const ui::OverlayCard overlay = ui::AddOverlayCard(root, "MoveProgressQr", {860, height}, "SCAN ON YOUR OTHER DEVICE");
    GameObject* card = overlay.card;
    // Two different objects are kept: the card here, on which OnActive draws the picture, and the
    // overlay's root, returned below, which is shown and hidden as qrCard.
    controller->qrPanel = card;
    Label* hint = AddLine(card, "MoveProgressQrHint", "Scan it with the other device's camera, then paste the code there.",
                          {740, 110}, {0, -height / 2 + 255}, 34);
    hint->autoSize = true;
    ui::ButtonParts close = ui::AddButton(card, "MoveProgressQrCloseButton", "button_secondary", {520, 130},
                                          {0, -height / 2 + 115}, "CLOSE", 56, [self] {
                                              if (self) self->OnKeyBack();
                                          });
    FocusFirst(*close.button->gameObject);
    return overlay.root;
}

ScreenController* BuildMoveProgress(GameObject& root) {
    ui::AddScreenCanvas(root);
    // The controller comes before the widgets because BuildPanel is called on it, and the buttons
    // and fields below are tied to it.
    auto* controller = root.AddComponent<MoveProgressController>();
    Ref<MoveProgressController> self(controller);

    ui::DialogPanel panel = controller->BuildPanel(root, "MoveProgressPanel", {kWidth, kHeight}, "MOVE MY PROGRESS");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "MoveProgressCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] {
        if (self) self->OnKeyBack();
    });
    // Positions are measured from the panel's centre with y pointing up, so this is the upper
    // edge, 780. The first heading, at top - 215, sits at 565.
    const float top = kHeight / 2;

    // From this device: its code.
    Label* from = AddLine(p, "MoveProgressFromHeading", "FROM THIS DEVICE", {780, 70}, {0, top - 215}, 44, FontStyle::Bold);
    from->alignment = TextAlign::Left;
    Label* fromHint = AddLine(p, "MoveProgressFromHint", "Enter this code on your other device.", {780, 60}, {0, top - 280}, 36);
    fromHint->alignment = TextAlign::Left;
    RectTransform* box = ui::Centered("MoveProgressCode", p, {780, 330}, {0, top - 480});
    ui::AddImage(box, ui::UiSprite("panel_dark"), 64, 1.4f);
    Label* code = ui::AddLabel(ui::Centered("MoveProgressCodeText", box->gameObject, {720, 290}, {0, 0}), "", 46, Color::White());
    code->fontStyle = FontStyle::Bold;
    code->autoSize = true;
    controller->codeText = code;
    // Three ways to take it along: the code copied, its QR code, a file.
    ui::ButtonParts copy =
        ui::AddButton(p, "MoveProgressCopyButton", "button_blue", {250, 130}, {-265, top - 730}, "COPY CODE", 40, [self] {
            if (self) self->OnCopyButton();
        });
    // The three buttons are 250 wide and 265 apart, which leaves gaps of 15. The outer ones reach
    // 265 + 125 = 390 from the centre, flush with the 780 wide lines above.
    ui::AddButton(p, "MoveProgressQrButton", "button_blue", {250, 130}, {0, top - 730}, "QR CODE", 40, [self] {
        if (self) self->OnQrButton();
    });
    ui::AddButton(p, "MoveProgressSaveFileButton", "button_blue", {250, 130}, {265, top - 730}, "SAVE FILE", 40, [self] {
        if (self) self->OnSaveFileButton();
    });
    FocusFirst(*copy.button->gameObject);

    // To this device: a field for another device's code.
    Label* to = AddLine(p, "MoveProgressToHeading", "TO THIS DEVICE", {780, 70}, {0, top - 860}, 44, FontStyle::Bold);
    to->alignment = TextAlign::Left;
    Label* toHint =
        AddLine(p, "MoveProgressToHint", "Type or paste the code from your other device.", {780, 60}, {0, top - 925}, 36);
    toHint->alignment = TextAlign::Left;
    RectTransform* field = ui::Centered("MoveProgressInput", p, {780, 200}, {0, top - 1070});
    // The background has to receive presses, so that a tap anywhere on the box reaches the input.
    ui::AddImage(field, ui::UiSprite("panel_dark"), 64, 1.4f)->raycastTarget = true;
    auto* input = field->gameObject->AddComponent<TextInput>();
    input->characterLimit = 400;
    // A scale of 1 keeps the field at its full size while it is pressed.
    input->pressedScale = 1;
    RectTransform* view =
        ui::Element("MoveProgressInputView", field->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -36}, {0, 0});
    // The view is 60 narrower and 36 lower than the field, a margin of 30 at the sides and 18
    // above and below. The mask cuts off text that runs past it.
    view->gameObject->AddComponent<RectMask>();
    Label* typed = ui::AddLabel(ui::Fill("MoveProgressInputText", view->gameObject), "", 40, Color::White());
    typed->alignment = TextAlign::Left;
    typed->verticalAlignment = TextVAlign::Top;
    typed->autoSize = false;
    Label* holder = ui::AddText(ui::Fill("MoveProgressInputPlaceholder", view->gameObject), "Type the code here...", 40,
                                Color(1, 1, 1, 0.5f));
    holder->alignment = TextAlign::Left;
    holder->verticalAlignment = TextVAlign::Top;
    holder->fontStyle = FontStyle::Light;
    // Shown in groups, so a long code wraps and reads as it was given.
    input->onValueChanged.Subscribe(input, [input](const std::string& text) { input->SetText(PortableSave::AsTyped(text)); });
    input->textLabel = typed;
    input->placeholder = holder;
    controller->codeInput = input;
    Label* message = ui::AddLabel(ui::Centered("MoveProgressMessage", p, {780, 90}, {0, top - 1225}), "", 34, kRefusalColor);
    message->fontStyle = FontStyle::Regular;
    message->autoSize = true;
    controller->importMessage = message;
    ui::AddButton(p, "MoveProgressOpenFileButton", "button_blue", {370, 140}, {-200, top - 1380}, "OPEN FILE", 48, [self] {
        if (self) self->OnOpenFileButton();
    });
    ui::AddButton(p, "MoveProgressCheckButton", "button_primary", {370, 140}, {200, top - 1380}, "CHECK CODE", 48, [self] {
        if (self) self->OnCheckButton();
    });

    // Both cards are added to the root after the panel, beside it and not inside it, so each can
    // be switched on its own over the dialog.
    controller->preview = AddPreview(root, controller);
    controller->qrCard = AddQrCard(root, controller);
    return controller;
}

// {"exportProgress": FILE}: this device's code into FILE (a script carries it to another run);
// {"exportProgress": null}: into the log.
std::string ExportProgressCommand(const Json& arg) {
    // The returned string is the command's error, and an empty one means success. A wrong argument
    // is turned away before anything is exported.
    if (!arg.is_null() && !arg.is_string()) return "exportProgress expects a file name or null";
    const std::string code = PortableSave::Export(User::data());
    AnalyticsManager::LogEvent("Setting_MoveProgress_Exported", "way", "script");
    if (arg.is_null()) {
        Log::Info("Move progress: code {}", code);
        return "";
    }
    if (std::string why = WriteAtomically(arg.get<std::string>(), code, 1); !why.empty())
        return "exportProgress: " + arg.get<std::string>() + ": " + why;
    return "";
}

// {"importProgress": CODE} or {"importProgress": {"file": FILE}}: the code goes into the open
// "MoveProgress" field and is checked, as CHECK CODE does.
std::string ImportProgressCommand(const Json& arg) {
    std::string code;
    if (arg.is_string()) {
        code = arg.get<std::string>();
    } else if (arg.is_object() && arg.contains("file") && arg["file"].is_string()) {
        // The file is read with a size limit, so a wrong file name cannot pull a huge file into
        // the field.
        const FileRead read = ReadRegularFile(arg["file"].get<std::string>(), kMaxCodeFileBytes);
        if (!read.Ok()) return "importProgress: " + arg["file"].get<std::string>() + ": " + read.why;
        code = read.bytes;
    } else {
        return "importProgress expects a code or {\"file\": NAME}";
    }
    MoveProgressController* screen = Open();
    if (!screen) return "importProgress: open \"MoveProgress\" first";
    if (TextInput* input = screen->codeInput.Get()) input->SetText(code);
    // The check returns nothing, so an empty result here does not mean that the code was accepted.
    // A script finds that out from "message" and "previewOpen" in the dump.
    screen->OnCheckButton();
    return "";
}

Json MoveProgressDump() {
    // With the screen closed, the dump holds just these two entries; the others are added only
    // when it is on top.
    Json out = {{"open", false}, {"formatVersion", PortableSave::kFormatVersion}};
    const MoveProgressController* screen = Open();
    if (!screen) return out;
    out["open"] = true;
    out["code"] = screen->Code();
    out["message"] = screen->MessageId();
    out["previewOpen"] = screen->PreviewOpen();
    // The numbers are worked out again from the waiting code with the same Summarize that filled
    // the labels, so they agree with the preview. The section is left out when no preview is open.
    if (const auto& pending = screen->Pending(); pending && screen->PreviewOpen()) {
        const PortableSave::Summary s = PortableSave::Summarize(pending->moved);
        out["preview"] = {{"diamonds", s.diamonds},
                          {"bestArcade", s.bestArcade},
                          {"stage", s.stage},
                          {"boosters", s.boosters},
                          {"skins", s.skins}};
    }
    return out;
}

}  // namespace

// Must run before anything opens "MoveProgress" by name or a script uses the commands. The names
// given here are the ones that scripts and dumps rely on.
void RegisterMoveProgressScene() {
    ScreenManager::RegisterScene("MoveProgress", BuildMoveProgress);
    ScriptRegistry::AddCommand("exportProgress", ExportProgressCommand);
    ScriptRegistry::AddCommand("importProgress", ImportProgressCommand);
    ScriptRegistry::AddDumpSection("moveProgress", MoveProgressDump);
}

}  // namespace bf
