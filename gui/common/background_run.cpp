#include "gui/common/background_run.h"

#include <exception>
#include <thread>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "gui/common/run_progress_dialog.h"

namespace quiltera {
namespace {

int& Delay() {
    static int ms = 400;
    return ms;
}

}  // namespace

int ProgressDelayMs() { return Delay(); }

void SetProgressDelayMs(int ms) { Delay() = ms; }

void BackgroundRun::MapDone(int done, int count) {
    QMetaObject::invokeMethod(
        &dialog_, [this, done, count] { dialog_.ShowProgress(done, count); }, Qt::QueuedConnection);
}

void BackgroundRun::WritingStarted() {
    QMetaObject::invokeMethod(
        &dialog_, [this] { dialog_.WritingStarted(); }, Qt::QueuedConnection);
}

void RunInBackground(QWidget* parent, const QString& title, const std::function<bool()>& cancel,
                     const std::function<void(BackgroundRun&)>& work) {
    RunProgressDialog dialog(parent, title, cancel);
    BackgroundRun run(dialog);
    std::exception_ptr error;
    bool ended = false;
    QEventLoop wait;
    std::thread worker([&] {
        try {
            work(run);
        } catch (...) {
            error = std::current_exception();
        }
        // The last thing the worker posts; `ended` is only touched on the GUI thread.
        QMetaObject::invokeMethod(
            &dialog,
            [&] {
                ended = true;
                wait.quit();
                dialog.Finish();
            },
            Qt::QueuedConnection);
    });
    // Repaints, timers and the worker's calls go on; user input waits for the dialog.
    QTimer::singleShot(ProgressDelayMs(), &wait, &QEventLoop::quit);
    if (!ended) wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        // The dialog takes input; the cursor says the program works but listens.
        const bool busy = QApplication::overrideCursor() != nullptr;
        if (busy) QApplication::changeOverrideCursor(QCursor(Qt::BusyCursor));
        dialog.exec();
        if (busy) QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // A quit of the application ends every event loop at once; the worker may still need the
    // window's thread, so it is served until it has ended.
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    if (error) std::rethrow_exception(error);
}

void CallOnGuiThread(QObject* context, const std::function<void()>& call) {
    if (QThread::currentThread() == context->thread()) {
        call();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        context,
        [&] {
            try {
                call();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
}

}  // namespace quiltera
