#include "SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {
// The one request and its answer on the socket.
const QByteArray kActivateRequest("activate\n");
const QByteArray kActivateAnswer("ok\n");
}  // namespace

TSingleInstanceGuard::TSingleInstanceGuard(const QString& name, const QString& folder,
                                           QObject* parent)
    : QObject(parent),
      Name(name),
      Folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                              : folder) {}

TSingleInstanceGuard::~TSingleInstanceGuard() {
  if (Server) Server->close();
  if (Lock) Lock->unlock();
}

QString TSingleInstanceGuard::LockPath() const { return Folder + u'/' + Name + QStringLiteral(".lock"); }
QString TSingleInstanceGuard::SocketPath() const { return Folder + u'/' + Name + QStringLiteral(".socket"); }

TSingleInstanceGuard::TState TSingleInstanceGuard::Acquire() {
  if (Folder.isEmpty() || !QDir().mkpath(Folder)) {
    Error = QStringLiteral("no folder for the single-instance lock");
    return TState::Failed;
  }
  Lock = std::make_unique<QLockFile>(LockPath());
  // A running instance holds its lock for as long as it runs; only a lock
  // whose process is gone counts as stale, whatever its age.
  Lock->setStaleLockTime(0);
  bool locked = Lock->tryLock(0);
  qint64 pid = 0;
  QString host, application;
  if (!locked && Lock->error() == QLockFile::LockFailedError &&
      !Lock->getLockInfo(&pid, &host, &application)) {
    // A lock file without a process in it (its writer died between creating
    // and filling it) would otherwise never count as stale.
    if (Lock->removeStaleLockFile()) locked = Lock->tryLock(0);
  }
  if (!locked) {
    const QLockFile::LockError lockError = Lock->error();
    Lock.reset();
    if (lockError == QLockFile::LockFailedError) return TState::Running;
    Error = QStringLiteral("the lock file %1 cannot be created").arg(LockPath());
    return TState::Failed;
  }

  // The socket file of a crashed instance would block listen(); holding the
  // lock makes it ours to remove.
  QLocalServer::removeServer(SocketPath());
  Server = new QLocalServer(this);
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(Server, &QLocalServer::newConnection, this, &TSingleInstanceGuard::AcceptConnection);
  if (!Server->listen(SocketPath())) {
    // This instance still runs alone; it only cannot be asked to activate.
    Error = Server->errorString();
    qWarning("Squarewise: cannot listen on %s: %s", qPrintable(SocketPath()),
             qPrintable(Server->errorString()));
  }
  return TState::First;
}

void TSingleInstanceGuard::AcceptConnection() {
  while (QLocalSocket* socket = Server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) return;
      if (socket->readLine() == kActivateRequest) {
        socket->write(kActivateAnswer);
        socket->flush();
        emit ActivationRequested();
      }
      socket->disconnectFromServer();
    });
  }
}

bool TSingleInstanceGuard::ActivateRunningInstance(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // The first instance takes the lock a moment before it listens, so a start
  // at the same time may have to try again.
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (socket.waitForConnected(1000)) {
      socket.write(kActivateRequest);
      if (socket.waitForBytesWritten(1000)) {
        QByteArray answer;
        while (!answer.endsWith('\n') && socket.waitForReadyRead(2000)) answer += socket.readAll();
        if (answer == kActivateAnswer) return true;
      }
      Error = QStringLiteral("the running instance did not answer");
      return false;
    }
    Error = socket.errorString();
    if (clock.elapsed() >= timeoutMs) return false;
    QThread::msleep(100);
  }
}
