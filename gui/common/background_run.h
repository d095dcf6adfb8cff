// A writing run that keeps the window alive: the work runs on a thread of its own while the GUI
// thread goes on handling events. For the first moments user input waits (a short run shows
// nothing); a run that lasts longer gets the modal RunProgressDialog, so no second run can start
// beside it. The worker touches no Qt object: it reaches the window through CallOnGuiThread and
// the progress through BackgroundRun's thread-safe calls. An exception of the work is carried
// back and thrown again on the GUI thread, after the worker has ended, so none crosses Qt's
// event loop.
#pragma once

#include <functional>

#include <QString>

class QObject;
class QWidget;

namespace quiltera {

class RunProgressDialog;

// What the work may tell from its thread; every call is posted to the dialog.
class BackgroundRun {
public:
    explicit BackgroundRun(RunProgressDialog& dialog) : dialog_(dialog) {}
    void MapDone(int done, int count);
    void WritingStarted();

private:
    RunProgressDialog& dialog_;
};

// Runs work(run) on a new thread; returns when it has ended, after throwing again what it threw.
// `cancel` is what the dialog's Cancel asks (RunCancel::Cancel). The dialog, titled `title`,
// shows after ProgressDelayMs() unless the work has ended by then.
void RunInBackground(QWidget* parent, const QString& title, const std::function<bool()>& cancel,
                     const std::function<void(BackgroundRun&)>& work);

// From the worker: runs `call` on the GUI thread (in `context`'s thread) and waits for it; what
// it throws is thrown again here. On the GUI thread itself it simply calls.
void CallOnGuiThread(QObject* context, const std::function<void()>& call);

// How long a run may last before its dialog shows (400 ms); tests set 0 to see it at once.
int ProgressDelayMs();
void SetProgressDelayMs(int ms);

}  // namespace quiltera
