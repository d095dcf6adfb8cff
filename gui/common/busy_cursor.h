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

// The wait cursor alone, for work of a second or two that the window's own thread does while
// it shows what it had (a preview being made, a large file's changes).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace quiltera
