// The plug-ins' crash-report addresses in Config.
#include "app/common/Config.h"

#if !defined(CANTELO_INSTRUMENT_CRASH_REPORT_DSN) || !defined(CANTELO_ARA_CRASH_REPORT_DSN)
#error "The build sets the plug-ins' crash-report addresses."
#endif

namespace cantelo {

namespace {

// Each plug-in has a key of its own, apart from the crash_report_dsn key of
// GetReportServiceAddress, so changing one address leaves the others alone.
const juce::Identifier kInstrumentAddressKey{"instrument_crash_report_dsn"};
const juce::Identifier kAraAddressKey{"ara_crash_report_dsn"};

}  // namespace

juce::String Config::GetInstrumentReportServiceAddress() {
    return GetText(kInstrumentAddressKey, CANTELO_INSTRUMENT_CRASH_REPORT_DSN);
}

juce::String Config::GetAraReportServiceAddress() {
    // The build's address is only the fallback passed along here; it is not written to
    // config.json.
    return GetText(kAraAddressKey, CANTELO_ARA_CRASH_REPORT_DSN);
}

}  // namespace cantelo
