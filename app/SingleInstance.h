// Lets one instance of the program run per user. The first start holds a
// lock file and listens on a local socket, both named after the guard and
// kept in the user's runtime folder (XDG_RUNTIME_DIR, readable by the user
// only); a later start finds the lock taken, asks the first instance over
// the socket to bring its window to the front, and ends. A lock left by an
// instance that crashed is recognised as stale and taken over.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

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
  std::unique_ptr<QLockFile> Lock;
  QLocalServer* Server = nullptr;
};
