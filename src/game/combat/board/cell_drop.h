#pragma once

#include "base/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "rules/config/cost.h"

#include <functional>
#include <optional>
#include <vector>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

/// A loot icon of the combat screen: loaded with one reward, it pops up where the reward came from, hops and flies to
/// its counter, and fades. A missing icon is warned of and the flight still runs its time, unseen.
class CellDrop : public Component {
public:
    static constexpr Vec3 STEP_FIXED_POS{50, 80, 0};
    static constexpr float FlightSeconds = 1.2f;

    ui::Element Build();

    Task<> Load(VOCost cost);
    /// Ends when the flight has ended, `delay` + 1.2 s later.
    Task<> PlayAnimation(Vec3 destination, float delay);
    void Clear();

    bool IsLoaded() const { return isLoaded; }
    bool IsLoading() const { return _loading; }
    bool IsPlaying() const { return _playing; }
    bool HasIcon() const { return _hasIcon; }
    const std::string& Kind() const;
    int Count() const;
    /// The key of a reward's icon.
    static std::string IconKey(const VOCost& cost);

protected:
    void OnDestroyed() override;

private:
    Ref<Image> m_Image;
    Ref<TextLabel> m_Count;
    bool isLoaded = false;
    bool _loading = false;
    bool _playing = false;
    bool _hasIcon = false;
    Sequence sequence;
    std::optional<VOCost> m_Cost;
};

/// The combat screen's pool of loot icons: one flies per reward from a point to the gold counter or the drop button.
/// Experience, magic dust and crystals do not fly. Drops started while others fly queue behind them, a quarter of a
/// second an entry.
class LootFlight : public Component {
public:
    static constexpr float Stagger = 0.25f;

    static LootFlight& Create(const NodeRef& canvasParent);

    /// Screen points of the two destinations.
    Vec2 GoldTarget{0};
    Vec2 DropTarget{0};
    /// Called as each icon lands, for the counter it reached.
    std::function<void(const VOCost&)> Landed;

    static bool Flies(const VOCost& reward);
    /// Ends when every icon has landed.
    Task<> PlayDropAnimation(std::vector<VOCost> rewards, Vec2 from);
    int ActiveCount() const;
    /// The entries of the drops now flying, which the next drop waits behind.
    int DropsCounter() const { return dropsCounter; }

private:
    Task<> FlyOne(Ref<CellDrop> drop, VOCost cost, Vec2 from, Vec2 to, float delay);
    CellDrop& Take();

    std::vector<Ref<CellDrop>> _pool;
    int dropsCounter = 0;
};

} // namespace vm::game
