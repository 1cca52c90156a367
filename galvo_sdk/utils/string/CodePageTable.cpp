#include "string/CodePageTable.h"

namespace utils::codec::_impl {

namespace {

constexpr CodePageName kCodePages[] = {
    {37, "IBM037"},       {437, "CP437"},        {500, "IBM500"},       {708, "ISO-8859-6"},
    {720, "CP720"},        {737, "CP737"},        {775, "CP775"},        {850, "CP850"},
    {852, "CP852"},        {855, "CP855"},        {857, "CP857"},        {858, "CP858"},
    {860, "CP860"},        {861, "CP861"},        {862, "CP862"},        {863, "CP863"},
    {864, "CP864"},        {865, "CP865"},        {866, "CP866"},        {869, "CP869"},
    {874, "CP874"},        {875, "CP875"},        {932, "CP932"},        {936, "GBK"},
    {949, "CP949"},        {950, "BIG5"},         {1026, "IBM1026"},     {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},    {1250, "CP1250"},      {1251, "CP1251"},      {1252, "CP1252"},
    {1253, "CP1253"},      {1254, "CP1254"},      {1255, "CP1255"},      {1256, "CP1256"},
    {1257, "CP1257"},      {1258, "CP1258"},      {1361, "JOHAB"},       {10000, "MACINTOSH"},
    {10004, "MACARABIC"},  {10006, "MACGREEK"},   {10007, "MAC-CYRILLIC"}, {10029, "MAC-CENTRALEUROPE"},
    {10079, "MACICELAND"}, {10081, "MACTURKISH"}, {12000, "UTF-32LE"},   {12001, "UTF-32BE"},
    {20127, "US-ASCII"},   {20866, "KOI8-R"},     {20932, "EUC-JP"},     {21866, "KOI8-U"},
    {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {50220, "ISO-2022-JP"},
    {50225, "ISO-2022-KR"}, {51932, "EUC-JP"},    {51936, "EUC-CN"},     {51949, "EUC-KR"},
    {52936, "HZ"},         {54936, "GB18030"},    {65000, "UTF-7"},      {65001, "UTF-8"},
};

} // namespace

std::span<const CodePageName> codePageTable()
{
    return kCodePages;
}

const char* charsetOfCodePage(uint32_t codePage)
{
    for (const CodePageName& entry : kCodePages)
        if (entry.codePage == codePage)
            return entry.charset;
    return nullptr;
}

} // namespace utils::codec::_impl
