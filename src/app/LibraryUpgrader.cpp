#include "LibraryUpgrader.h"

#include "DbWorker.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "LangStr.h"
#include "LibraryUpgrades.h"

LibraryUpgrader::LibraryUpgrader(FbDatabase *database, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_worker(new DbWorker(database, this))
{
    m_worker->setObjectName(QStringLiteral("UpgradeWorker"));
    connect(m_worker, &DbWorker::finished, this, &LibraryUpgrader::startNext);
    connect(m_worker, &DbWorker::failed, this, &LibraryUpgrader::stepFailed);
    connect(database, &FbDatabase::connectedChanged, this, [this](bool connected) {
        if (connected)
            this->connected();
    });
}

void LibraryUpgrader::connected()
{
    try {
        // The catalogue read while connecting: an up-to-date library costs nothing more.
        m_pending = LibraryUpgrades::missing(m_database->catalog());
    } catch (const FbError &) {
        m_pending.clear(); // the first statement meets the fault and reports it
    }
    // A reconnect while a step runs: that step goes on, and is not announced a second time.
    if (m_worker->running())
        m_pending.removeAll(m_running);
    if (m_pending.isEmpty() || m_startQueued || m_worker->running())
        return;
    m_startQueued = true;
    QMetaObject::invokeMethod(this, &LibraryUpgrader::startNext, Qt::QueuedConnection);
}

void LibraryUpgrader::startNext()
{
    m_startQueued = false;
    m_running = -1;
    // A library closed meanwhile is left as it is until it is connected again.
    if (m_pending.isEmpty() || !m_database->connected() || m_worker->running())
        return;
    const int step = m_pending.takeFirst();
    m_running = step;
    LogEvent(LangStr(QLatin1String(LibraryUpgrades::steps().at(step).announcement)));
    m_worker->start([step](DbWorker::Control &control) {
        LibraryUpgrades::run(step, control.database(), [&control] { return control.stopRequested(); });
        return QVariant();
    });
}

void LibraryUpgrader::stepFailed(const QString &message)
{
    if (m_running >= 0)
        LogEvent(LangStr(QLatin1String(LibraryUpgrades::steps().at(m_running).failure)) + message);
    // The steps do not depend on one another: the others still run, unless the program is closing.
    if (m_stopping)
        m_pending.clear();
    startNext();
}

void LibraryUpgrader::stop(int ms)
{
    m_stopping = true;
    m_worker->stop();
    m_worker->wait(ms);
}
