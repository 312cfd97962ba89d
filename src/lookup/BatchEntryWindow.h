#pragma once

#include "BatchEntry.h"
#include "DialogBase.h"

#include <QSet>
#include <QTimer>

#include <memory>

namespace Ui
{
class BatchEntryWindow;
}
class IsbnLookup;

// Batch entry: books scanned one after another are looked up in turn and listed with what became
// of them; those not found can be finished by hand in the list, or looked up again later. Store
// adds the ticked ones, all or none; the rows not stored stay, kept in the library.
class BatchEntryWindow : public DialogBase
{
    Q_OBJECT
public:
    explicit BatchEntryWindow(QWidget *parent = nullptr);
    ~BatchEntryWindow() override;

    const BatchEntry &batch() const { return m_batch; }
    IsbnLookup *lookup() const { return m_lookup; }
    void applyLanguage();

public slots:
    void scanEntered();
    void storeClick();
    void lookUpAgainClick();
    void removeClick();
    void pictureClick();
    void cameraClick();

signals:
    // Books were stored: the book list wants a reload.
    void booksStored();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void lookUpNext();
    void showItem(int index);
    void showAll();
    void cellEdited(int row, int column);
    QString resultText(BatchEntry::Result result) const;
    BookImport::Options options() const;
    // The library's list: read when the window shows another library's, each change written.
    void load();
    void save(int index);
    void writeUnsaved();
    void keepFailed(const QString &error);
    void storeRows(const QList<int> &rows, const QStringList &statements);

    std::unique_ptr<Ui::BatchEntryWindow> ui;
    BatchEntry m_batch;
    IsbnLookup *m_lookup;
    int m_lookingUp = -1;
    bool m_filling = false;
    QString m_loadedFrom; // the library whose list is shown
    // Rows changed since the list was last written (by key), written together a moment later:
    // one commit for a burst of scans and answers rather than one each.
    QSet<int> m_unsaved;
    QTimer m_saveTimer;
};
