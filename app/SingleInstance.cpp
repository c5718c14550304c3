#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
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
  if (LockDescriptor >= 0) ::close(LockDescriptor);  // releases the lock
}

QString TSingleInstanceGuard::LockPath() const { return Folder + u'/' + Name + QStringLiteral(".lock"); }
QString TSingleInstanceGuard::SocketPath() const { return Folder + u'/' + Name + QStringLiteral(".socket"); }

TSingleInstanceGuard::TState TSingleInstanceGuard::Acquire() {
  if (Folder.isEmpty() || !QDir().mkpath(Folder)) {
    Error = QStringLiteral("no folder for the single-instance lock");
    return TState::Failed;
  }
  const QByteArray lockPath = QFile::encodeName(LockPath());
  const int descriptor = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    Error = QStringLiteral("the lock file %1 cannot be opened: %2")
                .arg(LockPath(), QString::fromLocal8Bit(std::strerror(errno)));
    return TState::Failed;
  }
  int locked;
  do {
    locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int lockError = errno;
    ::close(descriptor);
    if (lockError == EWOULDBLOCK) return TState::Running;
    Error = QStringLiteral("the lock file %1 cannot be locked: %2")
                .arg(LockPath(), QString::fromLocal8Bit(std::strerror(lockError)));
    return TState::Failed;
  }
  LockDescriptor = descriptor;
  // The holder's process id, for a person looking at the file; the lock
  // does not depend on it, so a note that cannot be written changes nothing.
  const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
  const bool noted = ::ftruncate(descriptor, 0) == 0 &&
                     ::write(descriptor, pid.constData(), size_t(pid.size())) == pid.size();
  Q_UNUSED(noted);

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
