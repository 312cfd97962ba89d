#pragma once

#include <QList>
#include <QObject>

class DbWorker;
class FbDatabase;

// Brings the library the program connects to up to date: each step of LibraryUpgrades it lacks,
// in order, on a worker's attachment so that the window stays free while an index is built at a
// million books. It starts once the action that connected has ended, so that the connect lines
// (and at start-up the first list's statement) stand together before the first step's line.
class LibraryUpgrader : public QObject
{
    Q_OBJECT
public:
    explicit LibraryUpgrader(FbDatabase *database, QObject *parent = nullptr);

    // Stops the step running (what it finished stays; the next start does the rest) and waits
    // up to ms for it to end.
    void stop(int ms);
    DbWorker *worker() const { return m_worker; }

private:
    void connected();
    void startNext();
    void stepFailed(const QString &message);

    FbDatabase *m_database;
    DbWorker *m_worker;
    QList<int> m_pending; // positions in LibraryUpgrades::steps()
    int m_running = -1;
    bool m_startQueued = false;
    bool m_stopping = false;
};
