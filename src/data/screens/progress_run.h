#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace pension::app {

// What a long engine operation calls after each record: records done so far, records in all.
using ProgressCallback = std::function<void(int done, int total)>;

// Runs `work` on this thread with a progress window over `parent` titled `caption`. `work` hands
// `progress` to the engine; each call moves the bar and lets the windows paint, with the user's
// input held back and the windows kept from closing until the work ends, so the work stays on its
// one connection and in its one transaction. What `work` throws passes through once the window
// is gone.
void runWithProgress(QWidget *parent, const QString &caption,
                     const std::function<void(const ProgressCallback &progress)> &work);

} // namespace pension::app
