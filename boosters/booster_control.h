// The booster bar under the board: one slot per booster (bomb, rotate, refresh, cross thunder,
// in the order of the colours that feed them), the rules every booster shares (may it be used
// now, or must it first be bought or cool down; one owned item per use; the cooldown counted in
// piece drops), the rotate booster's mode, and the energy balls flying from broken blocks to
// their slot. The game reaches it through the `BoosterBar` seam; the tutorial drives it through
// the small API at the end (docs/boosters.md).
#pragma once

#include <optional>
#include <vector>

#include "boosters/booster_world_space.h"
#include "core/game_links.h"
#include "platform/runtime/prefab.h"

namespace bf {

class BlockPiece;
class BoardTile;
class DraggableBomb;

class BoosterControl : public Component {
public:
    enum class Mode : int32_t { Normal = 0, SelectPieceToRotate = 1, RotatePiece = 2 };
    using UseBoosterDelegate = CallbackList<void(const BoosterItem& boosterItem)>;

    // The bar of the live game-play screen, or null.
    static inline BoosterControl* instance = nullptr;

    Ref<GameObject> boosterGroup;
    BoosterType itemUsing = BoosterType::None;
    std::vector<Ref<BoosterWorldSpace>> boosterButtons;  // slot i shows boosterItems[i]
    std::vector<const BoosterItem*> boosterItems;
    const Prefab* energyFlyTemplate = nullptr;
    Ref<DraggableBomb> boosterBomb, boosterThunder;
    Ref<BoosterRotateButton> boosterRotateButton;
    Ref<BoosterRefresh> boosterRefresh;
    // Raised after every completed use (the tutorial listens).
    UseBoosterDelegate useBoosterHandler;
    Mode mode = Mode::Normal;

    void Setup();
    void Refresh(int itemId = 0, int newAmount = 0);
    bool CheckBoosterAvailability(BoosterWorldSpace& slot);
    void OnItemUse(BoosterWorldSpace& slot);
    void DoneUseBooster(const BoosterItem& booster, BoosterWorldSpace& slot);
    void DoneUseRotateBooster();
    void StopSelectPieceToRotate();
    void DoneSelectPieceToRotate() { StopSelectPieceToRotate(); }
    bool IsRotateMode() const { return mode == Mode::SelectPieceToRotate || mode == Mode::RotatePiece; }
    void HandleOnPieceDrop(BlockPiece* piece);
    void ToggleBoosterGroup(bool enable, bool immediate);
    void ToggleBoosterGlow(bool value);
    void OnColorEnergyCollect(BlockColor color, Vector3 worldPos);
    // The buy dialog the availability check opened has gone: play resumes.
    void OnBuyDialogClose(Const::BuyResult buyResult);
    void OnTileClick(BoardTile* boardTile);

    // For the tutorial: a slot by its booster, shown or hidden on its own, and its place.
    BoosterWorldSpace* Slot(BoosterType type) const;
    void ToggleSlot(BoosterType type, bool show, bool immediate);
    std::optional<Rect> SlotWorldRect(BoosterType type) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Pauses the game under the buy dialog for the slot's booster; its closing resumes it.
    void OpenBuyDialog(BoosterWorldSpace& slot);
};

// The `BoosterBar` seam for the game-play controller and the held pieces, on a live bar; the
// seam's own defaults once the bar is gone.
class BoosterLink : public BoosterBar {
public:
    explicit BoosterLink(BoosterControl& control) : m_Control(&control) {}

    bool IsRotateMode() const override { return m_Control && m_Control->IsRotateMode(); }
    void DoneUseRotateBooster() override;
    void HideRotateCancelButton() override;
    void HandleOnPieceDrop(BlockPiece* piece) override;
    void Setup() override;
    void ShowBoosterGroup() override;
    void ToggleBoosterGlow(bool value) override;
    void SendColorEnergy(BlockColor color, Vector3 position) override;

private:
    Ref<BoosterControl> m_Control;
};

}  // namespace bf
