// Where the parts of the game-play screen go on a screen of any shape. Top to bottom: the
// header (pause, best score, score, diamonds), the board, a row kept for the booster bar, the
// hold tray (as tall as the tallest piece) and the ad banner; none overlaps another. When the
// board can be larger beside the rest (a landscape window), the board goes left and the header,
// booster row and hold tray stack on its right.
//
// The board and the pieces are world sprites at fixed world places; the layout frames the camera
// so that they land where the layout puts them, and the display's parts are placed on the screen
// canvas in the same units, so both agree.
#pragma once

#include <array>

#include "platform/runtime/runtime.h"

namespace bf {

class Camera;
class CameraScreenResolution;
class Canvas;
class NewPieceGenerator;
class RectTransform;
class SpriteRenderer;

struct GameLayout {
    // World geometry the layout is made around.
    static constexpr Vector2 kBoardCentre{0, 0.4f};
    static constexpr float kBoardFrame = 6.3f * 1.094f;  // the frame around the 6.3 of cells
    static constexpr float kBoosterRow = 0.9f;
    static constexpr float kHoldTray = 1.8f;    // a bar of five in the hold is 1.62 tall
    static constexpr float kHoldSpacing = 2.35f;
    static constexpr int kSlots = 3;
    // The room a held piece may fill in its slot (larger held pieces), leaving a gap to the next.
    static constexpr Vector2 kHoldSlotRoom{kHoldSpacing - 0.25f, kHoldTray - 0.25f};
    // Screen-canvas units.
    static constexpr float kHeader = 330;
    static constexpr float kHeaderMinWidth = 1080;
    static constexpr float kMargin = 24;

    bool sideBySide = false;
    bool mirrored = false;      // left-handed: the whole arrangement mirrored, the hold slots right to left
    float unitsPerWorld = 150;  // canvas units per world unit
    Vector2 cameraCentre;       // the world point at the middle of the screen
    float orthographicSize = 6.4f;
    // Canvas rectangles, from the bottom-left of the screen canvas.
    Rect header, board, boosterBar, holdTray, banner;
    Rect boosterBarWorld;  // the booster row in world units (the bar's slots are world objects)
    std::array<Vector3, kSlots> holdSlots;  // world

    // The layout of a screen canvas of `canvas` units (at least 1080 x 1920); left-handed, mirrored
    // left to right (beside the board, the column goes to its left; the slots and boosters run
    // from the right).
    static GameLayout For(Vector2 canvas, bool leftHanded = false);
    // A canvas rectangle's world rectangle.
    Rect ToWorld(Rect canvasRect, Vector2 canvas) const;
};

// Keeps the game-play screen laid out for the screen's shape: frames the camera, places the
// display's parts, covers the view with the background and moves the hold slots (and the pieces
// resting in them) when the arrangement changes: a new shape, or the player's left-handed or
// larger-pieces switch.
class GameScreenLayout : public Component {
public:
    Ref<Canvas> hudCanvas;  // its units are the layout's
    Ref<CameraScreenResolution> cameraFit;
    Ref<SpriteRenderer> background;
    Ref<NewPieceGenerator> generator;
    Ref<RectTransform> header, boosterBar, holdTray;

    const GameLayout& Current() const { return m_Layout; }
    // Lays the screen out again when the screen's shape has changed.
    void Apply();

protected:
    void Update() override { Apply(); }

private:
    GameLayout m_Layout;
    Vector2 m_Canvas;
    bool m_LeftHanded = false, m_LargerPieces = false;
};

}  // namespace bf
