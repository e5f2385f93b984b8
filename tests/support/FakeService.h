// A fake update service for tests: while a FakeService lives, fBindServiceClient hands out
// clients that answer through its handler instead of the network.
#pragma once

#include "common/Error.h"
#include "updater/core/ZorvanClient.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zvntest {

class FakeService {
public:
    // One call: the operation's name and its arguments; return the result text or throw
    // zvn::Error (a fault, a transport failure).
    using Handler = std::function<QString(const QString &operation, const QStringList &args)>;

    struct Call {
        QString endpoint;
        QString operation;
        QStringList args;
    };

    explicit FakeService(Handler handler) : m_state(std::make_shared<State>())
    {
        m_state->handler = std::move(handler);
        std::weak_ptr<State> state = m_state;
        zvn::upd::setServiceClientFactory([state](const QString &endpoint) {
            return std::shared_ptr<zvn::upd::ZorvanClientInterface>(std::make_shared<Client>(state.lock(), endpoint));
        });
    }
    ~FakeService() { zvn::upd::setServiceClientFactory({}); }
    FakeService(const FakeService &) = delete;
    FakeService &operator=(const FakeService &) = delete;

    const QList<Call> &calls() const { return m_state->calls; }
    int bindings() const { return m_state->bindings; }

    // A handler that answers getSystemTime with a time and getInstitutionPatchList with reply.
    static Handler answering(const QString &patchListReply)
    {
        return [patchListReply](const QString &operation, const QStringList &) {
            if (operation == QLatin1String("getSystemTime"))
                return QStringLiteral("2014-01-01 08:00:00");
            if (operation == QLatin1String("getInstitutionPatchList"))
                return patchListReply;
            throw zvn::Error(QStringLiteral("SOAP fault [S:Client]: unknown operation ") + operation);
        };
    }

private:
    struct State {
        Handler handler;
        QList<Call> calls;
        int bindings = 0;
    };

    class Client : public zvn::upd::TZorvanClientBase {
    public:
        Client(std::shared_ptr<State> state, QString endpoint) : m_state(std::move(state)), m_endpoint(std::move(endpoint))
        {
            ++m_state->bindings;
        }

    protected:
        QString invoke(const QString &operation, const QStringList &args) override
        {
            m_state->calls.append(Call{m_endpoint, operation, args});
            return m_state->handler(operation, args);
        }

    private:
        std::shared_ptr<State> m_state;
        QString m_endpoint;
    };

    std::shared_ptr<State> m_state;
};

}  // namespace zvntest
