#include "app/document/NewsInformation.h"

NewsInformation::LocaleInfo::~LocaleInfo() = default;
NewsInformation::~NewsInformation() = default;
