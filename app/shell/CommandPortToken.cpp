#include "shell/CommandPortToken.h"

#include "base/FileContents.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int keyBytes = 32;
constexpr mode_t othersBits = S_IRWXG | S_IRWXO;

bool isHexKey(const QByteArray& text)
{
    if (text.size() != 2 * keyBytes)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A folder this user owns and no one else may enter; made so when missing.
bool isPrivateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & othersBits) == 0;
}

// The key in the file, if the file is this user's alone.
QByteArray readKey(const QString& path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return {};
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & othersBits) != 0)
        return {};
    const QByteArray key = file.read(4 * keyBytes).trimmed();
    return isHexKey(key) ? key : QByteArray();
}

QByteArray newKey()
{
    quint32 words[keyBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), keyBytes).toHex();
}
} // namespace

QString commandPortTokenPath(const QString& runtimeFolder)
{
    return QDir(runtimeFolder).filePath(QStringLiteral("CorvaneCommandPort.token"));
}

QByteArray loadCommandPortToken(const QString& runtimeFolder)
{
    if (!isPrivateFolder(runtimeFolder)) {
        qWarning("The runtime folder %s is not private to this user: the command port keeps its acting "
                 "commands locked",
                 qUtf8Printable(runtimeFolder));
        return {};
    }
    const QString path = commandPortTokenPath(runtimeFolder);
    if (const QByteArray key = readKey(path); !key.isEmpty())
        return key;
    const QByteArray key = newKey();
    if (!replaceFileContents(path, key + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    return key;
}

bool sameCommandPortToken(const QByteArray& given, const QByteArray& expected)
{
    if (expected.isEmpty() || given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}
