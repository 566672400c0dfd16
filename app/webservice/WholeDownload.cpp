#include "app/webservice/WholeDownload.h"

namespace {

constexpr int kHttpOk = 200;

}  // namespace

bool IsWholeDownload(const juce::URL::DownloadTask& task) {
    return task.isFinished() && !task.hadError() && task.statusCode() == kHttpOk;
}
