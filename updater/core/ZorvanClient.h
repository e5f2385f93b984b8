// The update web service: its interface, the binding to the endpoint held in memory, and the
// endpoint settings copied from data/System.ini at window creation.
//
// Calls are SOAP 1.1 over HTTP POST, document style, UTF-8, with an empty SOAP action: the body
// holds one element named after the operation in the service namespace, with one unqualified
// child "arg0", "arg1", ... per argument; the result is the text of the answer's "return"
// child (empty when there is none). A SOAP fault, an HTTP error status and a transport failure
// raise zvn::Error. Each call blocks its caller but runs a local event loop meanwhile, so the
// window keeps painting and its timers keep running.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zvn::upd {

// The operations of the update service, in the service's declaration order. The updater calls
// only getInstitutionPatchList and getSystemTime.
class ZorvanClientInterface {
public:
    virtual ~ZorvanClientInterface() = default;

    virtual QString getEducloudPatchList(const QString &arg0) = 0;
    virtual QString saveUserInfo(const QString &arg0, const QString &arg1, const QString &arg2,
                                 const QString &arg3, const QString &arg4) = 0;
    virtual QString getYhmsgList(const QString &arg0, const QString &arg1) = 0;
    virtual QString getClassByNo(const QString &arg0, const QString &arg1, const QString &arg2) = 0;
    virtual QString getYhtzhzYueList(const QString &arg0, const QString &arg1, const QString &arg2) = 0;
    virtual QString getPaperList(const QString &arg0, const QString &arg1, const QString &arg2) = 0;
    virtual QString synchronizeYhxxgj(const QString &arg0, const QString &arg1, const QString &arg2) = 0;
    virtual QString getPatchList(const QString &arg0) = 0;
    virtual QString getStructList(const QString &arg0, const QString &arg1, const QString &arg2,
                                  const QString &arg3, const QString &arg4) = 0;
    virtual QString getXtggList(qint32 arg0) = 0;
    virtual QString joinClassByNo(const QString &arg0, const QString &arg1, const QString &arg2) = 0;
    virtual QString getSupportMessage() = 0;
    virtual QString saveYhjyfk(const QString &arg0, const QString &arg1, const QString &arg2) = 0;
    virtual QString getInstitutionPatchList(const QString &arg0) = 0;
    virtual QString login(const QString &arg0, const QString &arg1) = 0;
    virtual QString getXtdtList(const QString &arg0, const QString &arg1) = 0;
    virtual QString getXxdtList(const QString &arg0, const QString &arg1) = 0;
    virtual QString getBangDingMa(const QString &arg0, const QString &arg1) = 0;
    virtual QString getSystemTime() = 0;
    virtual QString checkToken(const QString &arg0, const QString &arg1) = 0;
};

// Implements every operation by handing its name and its arguments (as text, in order) to
// invoke(). The SOAP client derives from it; so can a test's fake service.
class TZorvanClientBase : public ZorvanClientInterface {
public:
    QString getEducloudPatchList(const QString &arg0) override;
    QString saveUserInfo(const QString &arg0, const QString &arg1, const QString &arg2,
                         const QString &arg3, const QString &arg4) override;
    QString getYhmsgList(const QString &arg0, const QString &arg1) override;
    QString getClassByNo(const QString &arg0, const QString &arg1, const QString &arg2) override;
    QString getYhtzhzYueList(const QString &arg0, const QString &arg1, const QString &arg2) override;
    QString getPaperList(const QString &arg0, const QString &arg1, const QString &arg2) override;
    QString synchronizeYhxxgj(const QString &arg0, const QString &arg1, const QString &arg2) override;
    QString getPatchList(const QString &arg0) override;
    QString getStructList(const QString &arg0, const QString &arg1, const QString &arg2,
                          const QString &arg3, const QString &arg4) override;
    QString getXtggList(qint32 arg0) override;
    QString joinClassByNo(const QString &arg0, const QString &arg1, const QString &arg2) override;
    QString getSupportMessage() override;
    QString saveYhjyfk(const QString &arg0, const QString &arg1, const QString &arg2) override;
    QString getInstitutionPatchList(const QString &arg0) override;
    QString login(const QString &arg0, const QString &arg1) override;
    QString getXtdtList(const QString &arg0, const QString &arg1) override;
    QString getXxdtList(const QString &arg0, const QString &arg1) override;
    QString getBangDingMa(const QString &arg0, const QString &arg1) override;
    QString getSystemTime() override;
    QString checkToken(const QString &arg0, const QString &arg1) override;

protected:
    // One call: the operation's name and its arguments arg0, arg1, ... Returns the result text
    // or raises zvn::Error.
    virtual QString invoke(const QString &operation, const QStringList &args) = 0;
};

// The SOAP transport: one HTTP client per instance, released with the instance.
class TZorvanSoapClient : public TZorvanClientBase {
public:
    // endpoint: the service address (http or https URL); namespaceUri: the service namespace;
    // receiveTimeoutMs: time without any data moving after which a call gives up.
    TZorvanSoapClient(const QString &endpoint, const QString &namespaceUri, int receiveTimeoutMs);
    ~TZorvanSoapClient() override;

    QString endpoint() const { return FEndpoint; }

    // The request body of one call (an XML document in UTF-8).
    static QByteArray fBuildRequest(const QString &namespaceUri, const QString &operation,
                                    const QStringList &args);
    // The result text of an answer body: the "return" child of the body's first element, empty
    // when there is none. Raises zvn::Error for a SOAP fault or a body that is not a SOAP
    // envelope.
    static QString fReadResponse(const QByteArray &body);

protected:
    QString invoke(const QString &operation, const QStringList &args) override;

private:
    struct Transport;
    QString FEndpoint;
    QString FNamespace;
    int FReceiveTimeoutMs;
    std::unique_ptr<Transport> FTransport;
};

// Time without any data moving after which a service call gives up (the transport's receive
// time-out).
inline constexpr int kServiceReceiveTimeoutMs = 60000;

// The endpoint settings held in memory for the rest of the run.
struct TServerInfo {
    QString ServerIP;
    QString ServerPort;
    QString defWSDL;
    QString defURL;
    QString defSvc;
    QString defPrt;
    int receiveTimeoutMs = kServiceReceiveTimeoutMs;
};
TServerInfo &gServerInfo();

// Copies ServerIP, ServerPort, defWSDL, defURL, defSvc and defPrt from zvn::gSystemInfo() into
// gServerInfo(). Called once, at window creation.
void pGetServerInfo();

// A new reference to the service bound to the endpoint gServerInfo().defURL (blanks around it
// removed). Raises zvn::Error when the address is not a usable http or https URL.
std::shared_ptr<ZorvanClientInterface> fBindServiceClient();

// Test seam: replaces the binding for the rest of the process. The function gets the trimmed
// endpoint address. An empty function restores the SOAP client.
using ServiceClientFactory = std::function<std::shared_ptr<ZorvanClientInterface>(const QString &endpoint)>;
void setServiceClientFactory(ServiceClientFactory factory);

}  // namespace zvn::upd
