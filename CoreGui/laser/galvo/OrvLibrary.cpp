#include "laser/galvo/OrvLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>

namespace {

// The handle and the table are written only on the GUI thread, before the
// driver's worker exists and after it has been joined.
struct OrvBinding {
    std::unique_ptr<QLibrary> library;
    OrvEntryPoints table;
    QString pathOverride;
};

OrvBinding& binding()
{
    static OrvBinding b;
    return b;
}

} // namespace

QString orvLibraryPath()
{
    const QString& over = binding().pathOverride;
    if (!over.isEmpty())
        return over;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QLatin1StringView(orvLibraryFileName));
}

void setOrvLibraryPath(const QString& absolutePath)
{
    binding().pathOverride = absolutePath;
}

// A path with a folder in it is opened as it stands: the loader's search order
// (current folder, LD_LIBRARY_PATH) never applies.
int loadOrvLibrary(QString* error)
{
    OrvBinding& b = binding();
    if (b.library)
        return -2;
    const QString path = orvLibraryPath();
    auto library = std::make_unique<QLibrary>();
    library->setFileName(QDir::isAbsolutePath(path) ? path : QDir(path).absolutePath());
    if (!library->load()) {
        if (error)
            *error = library->errorString();
        return -1;
    }
#define ORV_RESOLVE(name, result, params)                                                                      \
    b.table.name = reinterpret_cast<result(*) params>(library->resolve(#name));
    ORV_ENTRY_POINTS(ORV_RESOLVE)
#undef ORV_RESOLVE
    b.library = std::move(library);
    return 0;
}

void unloadOrvLibrary()
{
    OrvBinding& b = binding();
    if (!b.library)
        return;
    b.library->unload();
    b.library.reset();
}

bool orvLibraryLoaded()
{
    return bool(binding().library);
}

const OrvEntryPoints& orvEntryPoints()
{
    return binding().table;
}

QString orvMissingEntryPoint()
{
    const OrvEntryPoints& t = binding().table;
#define ORV_CHECK(name, result, params)                                                                        \
    if (!t.name)                                                                                               \
        return QStringLiteral(#name);
    ORV_ENTRY_POINTS(ORV_CHECK)
#undef ORV_CHECK
    return {};
}

QMutex& orvCallMutex()
{
    static QMutex mutex;
    return mutex;
}
