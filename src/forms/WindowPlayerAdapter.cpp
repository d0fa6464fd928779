/*
 * Looks up a control's adapter and holds the two calls that do more than pass on.
 */
#include "WindowPlayerAdapter.h"

namespace velarion {

WindowPlayerAdapter::WindowPlayerAdapter(TMediaPlayer2& player)
    : QObject(&player), player_(player) {}

WindowPlayerAdapter* WindowPlayerAdapter::Of(TMediaPlayer2* player) {
    if (player == nullptr)
        return nullptr;
    // Direct children only, so the adapter of a control nested deeper is not taken for this one's.
    return player->findChild<WindowPlayerAdapter*>(QString(), Qt::FindDirectChildrenOnly);
}

bool WindowPlayerAdapter::frameOnScreen(std::int64_t frame) {
    // A hidden control is not painted, so it counts as done.
    if (!player_.isVisible() || player_.PaintedFrame() == frame)
        return true;
    // Landed after its picture was painted: painted again, it counts.
    player_.update();
    return false;
}

void WindowPlayerAdapter::compare(WindowPlayer* reference, CompareView view, int gain,
                                  double split) {
    // Null for no reference or for another kind of WindowPlayer; the control is then given no
    // comparison partner.
    auto* other = dynamic_cast<WindowPlayerAdapter*>(reference);
    player_.setComparison(other != nullptr ? &other->player_ : nullptr, view, gain, split);
}

} // namespace velarion
