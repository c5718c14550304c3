// Lets one instance of the program run per user. The first start holds a
// lock on a lock file and listens on a local socket, both named after the
// guard and kept in the user's runtime folder (XDG_RUNTIME_DIR, readable by
// the user only); a later start finds the lock taken, asks the first
// instance over the socket to bring its window to the front, and ends.
//
// The lock is the kernel's (flock), like the named mutex of the Windows
// program: it belongs to the running process and goes with it however it
// ends, so a crashed instance leaves no lock to clean up, and starts at the
// same moment can never both take it. The file itself stays.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class TSingleInstanceGuard : public QObject {
  Q_OBJECT
public:
  enum class TState {
    First,    // this process holds the lock and listens for later starts
    Running,  // another instance of this user holds the lock
    Failed,   // no lock could be had (no runtime folder, no permission)
  };

  // name: the guard's name, e.g. "MORVA_Squarewise"; folder: where lock and
  // socket live, by default the user's runtime folder.
  explicit TSingleInstanceGuard(const QString& name, const QString& folder = QString(),
                                QObject* parent = nullptr);
  ~TSingleInstanceGuard() override;

  // Takes the lock, or finds that another instance holds it. Call once.
  TState Acquire();
  // For a later start (state Running): asks the running instance to
  // activate its window; true once that instance has confirmed it. Waits
  // up to timeoutMs for an instance that is still starting up.
  bool ActivateRunningInstance(int timeoutMs = 5000);

  QString LockPath() const;
  QString SocketPath() const;
  // Why Acquire failed or activation did not succeed, for a message.
  QString ErrorString() const { return Error; }

signals:
  // A later start asked this instance to bring its window to the front.
  void ActivationRequested();

private:
  void AcceptConnection();

  QString Name;
  QString Folder;
  QString Error;
  int LockDescriptor = -1;  // the open lock file while this process holds the lock
  QLocalServer* Server = nullptr;
};
