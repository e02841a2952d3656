// The piece previewer screen "DebugPiecePreview": the piece templates of a list of ids laid
// out five to a row, to check their shapes and colours by eye.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"
#include "platform/runtime/handle.h"
#include "platform/screens/screen_manager.h"
#include "ui/camera_screen_resolution.h"

namespace bf {

class PiecePreviewer : public Component {
public:
    static constexpr int kPerRow = 5;
    static constexpr float kSpacing = 4;  // world units between pieces

    std::string piecesString;  // ids separated by ","

    // Destroys every piece in the scene, then makes one of each listed template, the i-th at
    // (i mod 5 × 4, −(i div 5) × 4). A word that is no piece id is logged and left out.
    void CreatePieces();
};

class DebugPiecePreviewController : public ScreenController {
public:
    PiecePreviewer* previewer = nullptr;
    Ref<CameraScreenResolution> cameraFit;
    std::string SceneName() const override { return "DebugPiecePreview"; }
    void OnShown() override;
    void OnKeyBack() override;

protected:
    // Three rows of five, framed whole on a screen of any shape.
    void LateUpdate() override;
};

void RegisterDebugPiecePreview();

}  // namespace bf
