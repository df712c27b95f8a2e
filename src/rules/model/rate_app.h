#pragma once

namespace vm {

/// When the player may be asked for a rating.
class RateApp {
public:
    /// A victory arms the prompt for the next return to the castle.
    void CanTryShow() { _canTryShow = true; }
    /// Whether it was armed; it no longer is.
    bool TakeArmed();
    /// Whether the player's history allows a prompt now, armed or not.
    static bool IsDue();
    static void RecordShown();

private:
    bool _canTryShow = false;
};

} // namespace vm
