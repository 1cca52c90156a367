#include "widgets/NumberLocale.h"

#include "AppStartupRecord.h"

NumberSeparators localeNumberSeparators()
{
    const AppStartupRecord& record = appStartupRecord();
    return {record.localeDecimalPoint, record.localeGroupSeparator};
}

void setLocaleNumberSeparators(QChar decimalPoint, QChar groupSeparator)
{
    AppStartupRecord& record = appStartupRecord();
    record.localeDecimalPoint = decimalPoint;
    record.localeGroupSeparator = groupSeparator;
}
