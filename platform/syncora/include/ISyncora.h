#pragma once
// The action sync page as the main window sees it.
class QWidget;

// Implemented by the host of the page (the main window); the page calls nothing on it.
class ISyncoraEvent
{
protected:
    virtual ~ISyncoraEvent() = default;
};

class ISyncora
{
public:
    // Makes the page's widget under parent; false when already connected.
    virtual bool Connect(QWidget* parent, ISyncoraEvent* event) = 0;
    // Deletes the widget and this object; the caller drops its pointer. Deleting the
    // widget (e.g. with its parent) releases the page as well.
    virtual void ReleaseConnection() = 0;
    // The page's widget (a Syncora); null before Connect.
    virtual QWidget* GetWidget() = 0;

protected:
    virtual ~ISyncora() = default;
};

// Makes a new sync page into *out; false when out is null.
bool CreateSyncora(ISyncora** out);
