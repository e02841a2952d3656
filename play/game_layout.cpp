#include "play/game_layout.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/house_ads.h"
#include "platform/ui/canvas.h"
#include "play/new_piece_generator.h"
#include "profile/player_preferences.h"
#include "ui/camera_screen_resolution.h"

namespace bf {

GameLayout GameLayout::For(Vector2 canvas, bool leftHanded) {
    GameLayout l;
    l.mirrored = leftHanded;
    const float w = canvas.x, h = canvas.y;
    const float banner = HouseAdBanner::kCanvasHeight;
    const float column = kBoardFrame + kBoosterRow + kHoldTray;
    const float holdWidth = (kSlots - 1) * kHoldSpacing + kHoldTray;

    // Stacked: the whole column between the header and the banner, as wide as the screen lets it.
    const float stacked = std::min((h - kHeader - banner) / column, (w - 2 * kMargin) / std::max(kBoardFrame, holdWidth));
    // Side by side: the board as tall as the room above the banner allows; the header, booster
    // row and hold tray beside it; the board, a margin and that column across the width.
    const float tall = h - banner - 4 * kMargin, across = w - 3 * kMargin;
    const float beside = std::min({tall / kBoardFrame, (tall - kHeader) / (kBoosterRow + kHoldTray), across / (kBoardFrame + holdWidth),
                                   (across - kHeaderMinWidth) / kBoardFrame});
    // Only for a clearly larger board: phones and tablets held upright keep the familiar stack.
    l.sideBySide = beside > stacked * 1.1f;
    const float k = l.sideBySide ? beside : stacked;
    l.unitsPerWorld = k;
    const float board = kBoardFrame * k, booster = kBoosterRow * k, tray = kHoldTray * k, trayWidth = holdWidth * k;
    l.banner = {0, 0, w, banner};

    if (!l.sideBySide) {
        // What the column does not need is shared above and below it.
        const float gap = std::max(0.f, (h - kHeader - banner - column * k) / 2);
        l.header = {0, h - kHeader, w, kHeader};
        l.board = {(w - board) / 2, h - kHeader - gap - board, board, board};
        l.boosterBar = {l.board.x, l.board.y - booster, board, booster};
        l.holdTray = {(w - trayWidth) / 2, l.boosterBar.y - tray, trayWidth, tray};
    } else {
        const float side = std::max(trayWidth, kHeaderMinWidth);
        const float left = (w - (board + kMargin + side)) / 2;
        l.board = {left, banner + (h - banner - board) / 2, board, board};
        const float x = left + board + kMargin;
        l.header = {x, l.board.y + board - kHeader, side, kHeader};
        l.holdTray = {x + (side - trayWidth) / 2, l.board.y, trayWidth, tray};
        l.boosterBar = {l.holdTray.x, l.holdTray.y + tray, trayWidth, booster};
    }

    if (leftHanded)
        for (Rect* r : {&l.header, &l.board, &l.boosterBar, &l.holdTray}) r->x = w - r->x - r->width;

    // The camera puts the board's world centre at the board's place on the screen.
    const Vector2 middle{w / 2, h / 2};
    const Vector2 boardMiddle = l.board.Center();
    l.cameraCentre = {kBoardCentre.x + (middle.x - boardMiddle.x) / k, kBoardCentre.y + (middle.y - boardMiddle.y) / k};
    l.orthographicSize = h / 2 / k;
    l.boosterBarWorld = l.ToWorld(l.boosterBar, canvas);
    const Vector2 tray0 = l.holdTray.Center();
    for (int i = 0; i < kSlots; ++i) {
        const float side = leftHanded ? -1.f : 1.f;  // slot 0 at the hand's far end
        const float x = tray0.x + side * (static_cast<float>(i) - (kSlots - 1) / 2.f) * kHoldSpacing * k;
        l.holdSlots[static_cast<size_t>(i)] = {l.cameraCentre.x + (x - middle.x) / k, l.cameraCentre.y + (tray0.y - middle.y) / k, 0};
    }
    return l;
}

Rect GameLayout::ToWorld(Rect r, Vector2 canvas) const {
    const float k = unitsPerWorld;
    return {cameraCentre.x + (r.x - canvas.x / 2) / k, cameraCentre.y + (r.y - canvas.y / 2) / k, r.width / k, r.height / k};
}

namespace {

void Place(RectTransform* rt, Rect r) {
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
}

}  // namespace

void GameScreenLayout::Apply() {
    const Vector2 screen = Display::PixelSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    const Canvas* hud = hudCanvas.Get();
    if (!hud) return;
    const Vector2 canvas = screen / hud->ScaleFactor();
    const PlayerPreferences& prefs = Preferences::Get();
    if (prefs.larger_pieces != m_LargerPieces) {
        m_LargerPieces = prefs.larger_pieces;
        if (NewPieceGenerator* gen = generator.Get()) gen->SetLargerPieces(m_LargerPieces);
    }
    if (canvas.x == m_Canvas.x && canvas.y == m_Canvas.y && prefs.left_handed == m_LeftHanded) return;
    m_Canvas = canvas;
    m_LeftHanded = prefs.left_handed;
    m_Layout = GameLayout::For(canvas, m_LeftHanded);
    if (NewPieceGenerator* gen = generator.Get()) {
        gen->holdPiecesPos.assign(m_Layout.holdSlots.begin(), m_Layout.holdSlots.end());
        // Pieces resting in the hold follow their slot; one in the hand goes back to its new one.
        for (size_t i = 0; i < gen->holdingPieces.size() && i < m_Layout.holdSlots.size(); ++i) {
            BlockPiece* piece = gen->holdingPieces[i].Get();
            if (!piece) continue;
            if (piece->state == BlockPiece::State::Ready) piece->SetPos(m_Layout.holdSlots[i]);
            else piece->origPosition = m_Layout.holdSlots[i];
        }
    }
    Place(header.Get(), m_Layout.header);
    Place(boosterBar.Get(), m_Layout.boosterBar);
    Place(holdTray.Get(), m_Layout.holdTray);
    if (CameraScreenResolution* fit = cameraFit.Get()) fit->Frame(m_Layout.cameraCentre, m_Layout.orthographicSize);
    if (SpriteRenderer* bg = background.Get()) {
        // Covers the view in the picture's portrait shape.
        const float viewH = 2 * m_Layout.orthographicSize;
        bg->size = CoverSize({viewH * screen.x / screen.y, viewH}, 9.f / 16);
        bg->transform().localPosition = {m_Layout.cameraCentre.x, m_Layout.cameraCentre.y, 0};
    }
}

}  // namespace bf
