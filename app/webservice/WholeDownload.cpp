/*
 * Accepts a transfer only when its end, error flag and status all agree.
 */
#include "app/webservice/WholeDownload.h"

namespace cantelo {

namespace {

constexpr int kHttpOk = 200;

}  // namespace

bool IsWholeDownload(const juce::URL::DownloadTask& task) {
    return task.isFinished() && !task.hadError() && task.statusCode() == kHttpOk;
}

}  // namespace cantelo
