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
    // Screen-canvas units.
    static constexpr float kHeader = 330;
    static constexpr float kHeaderMinWidth = 1080;
    static constexpr float kMargin = 24;

    bool sideBySide = false;
    float unitsPerWorld = 150;  // canvas units per world unit
    Vector2 cameraCentre;       // the world point at the middle of the screen
    float orthographicSize = 6.4f;
    // Canvas rectangles, from the bottom-left of the screen canvas.
    Rect header, board, boosterBar, holdTray, banner;
    Rect boosterBarWorld;  // the booster row in world units (the bar's slots are world objects)
    std::array<Vector3, kSlots> holdSlots;  // world

    // The layout of a screen canvas of `canvas` units (at least 1080 x 1920).
    static GameLayout For(Vector2 canvas);
    // A canvas rectangle's world rectangle.
    Rect ToWorld(Rect canvasRect, Vector2 canvas) const;
};

// Keeps the game-play screen laid out for the screen's shape: frames the camera, places the
// display's parts, covers the view with the background and moves the hold slots (and the pieces
// resting in them) when the arrangement changes.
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
};

}  // namespace bf
