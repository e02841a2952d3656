// Settings → "Move my progress" ("MoveProgress"): this device's progress as a code to type on
// another one, and a field for the code of another device. A code that reads is shown in a
// preview (diamonds, best score, stage, boosters, skins) before it replaces anything; the
// replaced profile is kept aside (User::AdoptMoved). A damaged or newer code is refused with
// its reason and changes nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/widgets.h"
#include "profile/portable_save.h"
#include "ui/dialog.h"

namespace bf {

class MoveProgressController : public DialogController {
public:
    Ref<Label> codeText;
    Ref<TextInput> codeInput;
    Ref<Label> importMessage;
    Ref<GameObject> preview;  // the card over the dialog while a code waits for the player's yes
    Ref<GameObject> qrCard;   // the card with this device's code as a QR code
    Ref<GameObject> qrPanel;  // where the code's QR picture is drawn as the screen opens
    Ref<Label> previewDiamonds, previewBest, previewStage, previewBoosters, previewSkins;

    std::string SceneName() const override { return "MoveProgress"; }
    void OnActive(const std::any& data) override;
    void OnKeyBack() override;

    // This device's code, as shown.
    const std::string& Code() const { return m_Code; }
    void OnCopyButton();
    // The code as a QR code, to scan with the other device's camera.
    void OnQrButton();
    bool QrOpen() const;
    // The code as a new file (the desktop's documents folder, a browser's download); a popup says where.
    void OnSaveFileButton();
    // Another device's file (the desktop: the newest in that folder; a browser: the file picker)
    // into the field, checked as CHECK CODE does.
    void OnOpenFileButton();
    // Reads the field: the preview of a sound code, or the reason it is refused.
    void OnCheckButton();
    // The previewed progress replaces this device's; Home opens with it.
    void OnReplaceButton();
    void OnCancelPreview();
    bool PreviewOpen() const;
    const std::optional<PortableSave::Reading>& Pending() const { return m_Pending; }
    const std::string& MessageId() const { return m_MessageId; }

    // A file dropped on the window (the desktop), taken as OPEN FILE takes one.
    void OnFileDropped(const std::string& path);

    // The line a refusal shows (an id of the table).
    static std::string RefusalText(PortableSave::Refusal refusal);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowMessage(const std::string& id);
    // A file's text into the field and checked; without one, the line that says why.
    void TakeFile(std::optional<std::string> text, const std::string& why);
    std::string m_Code;
    std::optional<PortableSave::Reading> m_Pending;
    std::string m_MessageId;
};

// The scene, the runner's commands "exportProgress" and "importProgress" and its dump section
// "moveProgress".
void RegisterMoveProgressScene();

}  // namespace bf
