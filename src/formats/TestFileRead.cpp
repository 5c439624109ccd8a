#include "formats/TestFileRead.h"

#include <QFile>
#include <QFileInfo>

bool TestFileTooLarge(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > maxBytes;
}

TestFileBytes ReadTestFileBytes(const QString &path, qint64 maxBytes)
{
    TestFileBytes result;
    if (TestFileTooLarge(path, maxBytes)) {
        result.status = TestFileBytes::TooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = TestFileBytes::CannotOpen;
        result.error = file.errorString();
        return result;
    }
    // One byte more than the bound tells a file that grew since its size was
    // asked; a device without a size (a pipe) is read the same way.
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.status = TestFileBytes::CannotOpen;
        result.error = file.errorString();
        result.bytes.clear();
    } else if (result.bytes.size() > maxBytes) {
        result.status = TestFileBytes::TooLarge;
        result.bytes.clear();
    }
    return result;
}
