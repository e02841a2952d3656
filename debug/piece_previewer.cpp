/*
 * Turns a comma-separated list of ids into block pieces set out in a grid, and builds the scene
 * that shows them. The scene's builder wires a camera, the previewer and a canvas with a text box.
 * Showing the screen draws the default list; ending an edit or pressing the button copies the
 * box's text into the previewer and draws again from nothing. The camera is fitted anew in
 * LateUpdate, so the grid stays whole when the window changes shape.
 */
#include "debug/piece_previewer.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "core/block_piece.h"
#include "core/reference_block.h"
#include "platform/render/camera.h"
#include "platform/runtime/log.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "ui/camera_screen_resolution.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

constexpr const char* kDefaultPieces = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";

// Takes a word only as a whole: spaces around it are dropped, then the parse has to use up every
// character and the number has to be a known id. " 7 " gives 7, while "7a", "+7", "0" and an empty
// word give nothing.
std::optional<int> PieceId(std::string_view word) {
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    int id = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (ec != std::errc() || end != word.data() + word.size() || id < 1 || id > ReferenceBlock::Instance().PieceCount()) return std::nullopt;
    return id;
}

}  // namespace

void PiecePreviewer::CreatePieces() {
    std::vector<BlockPiece*> pieces;
    for (const auto& root : Runtime::Current().Roots()) root->GetComponentsInChildren(pieces, true);
    for (BlockPiece* piece : pieces) Destroy(piece->gameObject);

    int i = 0;
    std::size_t start = 0;
    // The test is <= so that the empty word after a trailing comma, or of an empty list, is still
    // looked at and logged. With "1,2" the words start at 0 and 2; then start becomes 4, past the
    // size of 3, and the loop ends.
    while (start <= piecesString.size()) {
        std::size_t end = piecesString.find(',', start);
        if (end == std::string::npos) end = piecesString.size();
        const std::string word = piecesString.substr(start, end - start);
        start = end + 1;
        const auto id = PieceId(word);
        if (!id) {
            Log::Warning("DebugPiecePreview: '{}' is no piece id (1..{})", word, ReferenceBlock::Instance().PieceCount());
            continue;
        }
        BlockPiece* piece = MakePiece(*id, gameObject);
        auto record = std::make_shared<PieceData>();
        record->piece_id = *id;
        record->MakeBlockData(ReferenceBlock::Instance().BlockCount(*id), -1, 0);
        piece->Setup(record);
        // i counts the pieces made, not the words read, so a rejected word leaves no gap. The
        // eighth piece has i = 7: column 2, row 1, position (8, -4).
        piece->transform().localPosition = {static_cast<float>(i % kPerRow) * kSpacing, -static_cast<float>(i / kPerRow) * kSpacing, 0};
        ++i;
    }
}

void DebugPiecePreviewController::OnShown() {
    if (previewer) previewer->CreatePieces();
}

void DebugPiecePreviewController::LateUpdate() {
    CameraScreenResolution* fit = cameraFit.Get();
    if (!fit || !Camera::main) return;
    // 21 units across (five columns 4 apart, a piece's half width each side), 13 down.
    const float halfWidth = 10.5f, halfHeight = 6.5f;
    // The columns run from x = 0 to 16, hence the centre at 8. Dividing the half width by the
    // aspect gives the half height that shows it: at 450 by 800 that is 10.5 / 0.5625, about 18.7,
    // which wins over 6.5.
    fit->Frame({8, -4.5f}, std::max(halfHeight, halfWidth / Camera::main->Aspect()));
}

void DebugPiecePreviewController::OnKeyBack() { ScreenManager::Load("Home"); }

namespace {

ScreenController* BuildDebugPiecePreview(GameObject& root) {
    GameObject* cameraObj = CreateGameObject("Main Camera", &root);
    cameraObj->transform.localPosition = {0, 0, -10};
    auto* camera = cameraObj->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(0x1d1f4a);
    auto* controller = root.AddComponent<DebugPiecePreviewController>();
    controller->cameraFit = cameraObj->AddComponent<CameraScreenResolution>();
    GameObject* pieces = CreateGameObject("Pieces", &root);
    controller->previewer = pieces->AddComponent<PiecePreviewer>();
    controller->previewer->piecesString = kDefaultPieces;

    GameObject* canvasObj = CreateGameObject("Canvas", &root);
    ui::AddScreenCanvas(*canvasObj);
    // The id list and its button along the bottom edge.
    RectTransform* bar = ui::Element("PiecesBar", canvasObj, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {940, 110}, {0, 60});
    RectTransform* field = ui::Centered("PiecesInput", bar->gameObject, {700, 110}, {-120, 0});
    ui::AddImage(field, ui::UiSprite("panel_dark"), 32)->raycastTarget = true;
    auto* input = field->gameObject->AddComponent<TextInput>();
    RectTransform* textRect = ui::Fill("PiecesInputText", field->gameObject);
    Label* text = ui::AddLabel(textRect, kDefaultPieces, 40, Color::White());
    text->wordWrap = false;
    input->textLabel = text;
    input->text = kDefaultPieces;
    Ref<PiecePreviewer> previewer = controller->previewer;
    // Shared by the box and the button. Both objects are held as Refs and tested first, because
    // the callback is stored and may be called when one of them is gone.
    auto show = [previewer, input = Ref<TextInput>(input)] {
        if (!previewer || !input) return;
        previewer->piecesString = input->text;
        previewer->CreatePieces();
    };
    input->onEndEdit.Subscribe(input, [show](const std::string&) { show(); });
    ui::AddButton(bar->gameObject, "PiecesShowButton", "button_primary", {210, 110}, {365, 0}, "SHOW", 44, show);
    ui::AddRoundButton(canvasObj, "PiecesBackButton", "home", 110, {0, 1}, {80, -80}, [] { ScreenManager::Load("Home"); });
    return controller;
}

}  // namespace

void RegisterDebugPiecePreview() { ScreenManager::RegisterScene("DebugPiecePreview", BuildDebugPiecePreview); }

}  // namespace bf
