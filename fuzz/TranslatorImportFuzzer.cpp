// libFuzzer target: every input goes to the importer of one file extension,
// as the import command hands a file to it, under the reduced import limits.
//
//   TranslatorImportFuzzer --ext=svg [libFuzzer options] [corpus folders]
//
// libFuzzer leaves arguments starting with "--" to the target.

#include "AppStartupRecord.h"
#include "io/AITranslator.h"
#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"
#include "shapes/Shape.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QString g_extension;

QString extensionArgument(int argc, char** argv)
{
    const char* prefix = "--ext=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return QString::fromLocal8Bit(argv[i] + std::strlen(prefix));
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_extension = extensionArgument(*argc, *argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(appArgc, appArgv); // fonts and images need it
    toolModel().connectSignals();                 // the global state, made on this thread
    const TranslatorDescriptor* entry = findTranslatorDescriptor(g_extension, TranslatorImport);
    if (!entry || !entry->factory) {
        std::fprintf(stderr, "No importer for the extension \"%s\" (give one with --ext=)\n",
                     qPrintable(g_extension));
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Translator> translator(createTranslatorForExtension(g_extension, TranslatorImport));
    translator->limits = ImportLimits::reduced();
    translator->silentErrors = true;
    // A PDF of several pages takes the next page as with Ctrl held, rather than asking.
    if (auto* pdf = dynamic_cast<AITranslator*>(translator.get()))
        pdf->pageChooser = {[] { return true; }, {}};
    std::unique_ptr<Shape> imported(translator->Import(reinterpret_cast<const char*>(data), qint64(size)));
    return 0;
}
