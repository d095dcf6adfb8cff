// The wait cursor for a run that keeps the GUI thread busy (a join, an unjoin, a restore, a
// layer save): while it lasts, no event is handled, so the window can't repaint by itself.
#pragma once

class QWidget;

namespace quiltera {

class BusyCursor {
public:
    // Shows the wait cursor, then repaints `window` (and handles the events already queued,
    // user input left for later), so that a prompt that has just closed is gone from the screen
    // before the work starts.
    explicit BusyCursor(QWidget* window);
    // Puts the cursor back.
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace quiltera
