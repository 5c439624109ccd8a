#include "device/UploadBackends.h"

#include "device/TestFileUploadWriter.h"

namespace {

// Stands in while no serial link is built in: no port is ever listed.
class NoPortLink : public IUploadLink {
public:
    void ConnectNextComPort() override {}
    void DisconnectDevice() override {}
    void SetDeviceConnected(bool) override {}
    void RequestSerialNumber() override {}
    void RequestFileCount() override {}
    void RequestFileHeader(quint8) override {}
    void RequestFileData(quint8) override {}
    bool IsDeviceDataReceived() override { return false; }
    void ClearDataReceivedFlag() override {}
    qint32 GetNumberOfNewBytes() override { return 0; }
    QByteArray GetReceivedBytes(qint32) override { return QByteArray(1, '\0'); }
    QByteArray PeekReceivedBytes(qint32) override { return QByteArray(1, '\0'); }
    void FlushReceiveBuffer() override {}
    qint16 GetReplyValue(const QByteArray &) override { return 0; }
    QString DecodeSerialNumber(const QByteArray &, const QString &) override { return QStringLiteral("0"); }
    bool ValidateDataFrame(const QByteArray &) override { return false; }
    bool IsConnectionLost() override { return false; }
};

IUploadLink *g_link = nullptr;
IUploadWriter *g_writer = nullptr;
std::function<QString(const QString &)> g_lookup;

} // namespace

IUploadLink &ProgramUploadLink()
{
    static NoPortLink link;
    return g_link ? *g_link : link;
}

IUploadWriter &ProgramUploadWriter()
{
    static TestFileUploadWriter writer;
    return g_writer ? *g_writer : writer;
}

void SetUploadBackends(IUploadLink *link, IUploadWriter *writer)
{
    g_link = link;
    g_writer = writer;
}

QString UploadLangText(const QString &key)
{
    if (g_lookup)
        return g_lookup(key);
    return key.trimmed();
}

void SetUploadLangText(std::function<QString(const QString &)> lookup)
{
    g_lookup = std::move(lookup);
}
