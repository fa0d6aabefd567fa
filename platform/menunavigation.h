// The menu bar's keyboard navigation, ended by a click as on other desktops.
#pragma once

class QMenuBar;

namespace platform {

// After Alt, or a menu closed by Escape, the menu bar is navigated by the keyboard until the
// focus moves. A click where nothing takes the focus (the margin round the card, a label) leaves
// that on, and the letters typed next for the card would give commands by access key (C, D:
// Cards, Delete). From here on any click in the bar's window outside the bar ends it, as a
// second Escape does, and the keys go back to the control that had them.
void endmenunavigationonclick(QMenuBar& bar);

}  // namespace platform
