/*
 * Defines the virtual destructors of the news item and its texts.
 */
#include "app/document/NewsInformation.h"

namespace cantelo {

NewsInformation::LocaleInfo::~LocaleInfo() = default;
NewsInformation::~NewsInformation() = default;

}  // namespace cantelo
