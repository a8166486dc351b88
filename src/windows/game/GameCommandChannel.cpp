/*
 * Lets other copies and outside senders reach a running game window over a per-user local socket:
 * each copy listens on its slot's channel, answers one short line per connection, either another
 * copy's request or an outside command number, and emits PeerRequest or Command on a later turn of
 * the event loop. The static side sends such lines to one slot, asks every slot for its activity
 * to pick the most recent copy, or broadcasts a request without waiting.
 */
#include "windows/game/GameCommandChannel.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include "core/app/CopyRules.h"
#include "core/game/GameButtonRules.h"

// Outside commands received and refused; off by default.
Q_LOGGING_CATEGORY(lcCommands, "launcher.commands", QtWarningMsg)

namespace {
// Each step of Send (connect, write, every wait for more of the answer) has this limit on its own.
constexpr int kSendTimeoutMs = 5000;
constexpr qint64 kLineLimit = 64;  // a command line longer than this is refused
// A copy that has not answered another's question by then is passed over.
constexpr int kPeerAnswerMs = 2000;

// Sends `line` on channel `name` and waits for one answer line; false when nobody answered.
bool Ask(const QString& name, const QByteArray& line, QByteArray* answer, int waitMs) {
  // Each step waits up to waitMs on its own; the answer is the first line, without its line end.
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(waitMs)) return false;
  socket.write(line);
  if (!socket.waitForBytesWritten(waitMs)) return false;
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(waitMs)) return false;
  }
  *answer = socket.readLine().trimmed();
  return true;
}
}  // namespace

GameCommandChannel::GameCommandChannel(QObject* parent)
    : QObject(parent), server(new QLocalServer(this)) {
  // Only this user may talk to the window.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server, &QLocalServer::newConnection, this, &GameCommandChannel::OnNewConnection);
}

GameCommandChannel::~GameCommandChannel() = default;

// Without the override the name holds the user's id, so each user's copies share one set of
// channels: uid 1000 gives launcher-game-1000.
QString GameCommandChannel::DefaultName() {
  const QByteArray overridden = qgetenv("LAUNCHER_COMMAND_CHANNEL");
  if (!overridden.isEmpty()) return QString::fromLocal8Bit(overridden);
  return QStringLiteral("launcher-game-%1").arg(getuid());
}

std::string GameCommandChannel::BossKeyLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  // One holder per display: a copy on another display (another session) grabs there.
  QByteArray display = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qgetenv("DISPLAY");
  // Wayland's display is read before X's; a slash would make the name a path into folders, and
  // each display gets its own lock, e.g. :0 gives launcher-game-1000.:0.bosskey.
  display.replace('/', '_');
  return (folder + QLatin1Char('/') + DefaultName() + QLatin1Char('.') +
          QString::fromLocal8Bit(display) + QStringLiteral(".bosskey"))
      .toStdString();
}

QString GameCommandChannel::SlotName(int slot) {
  return QString::fromStdString(copies::SlotChannel(DefaultName().toStdString(), slot));
}

bool GameCommandChannel::Listen(const QString& name) {
  // Closing first lets a copy move to another name. A name already in use has what is there
  // removed and is tried once more; any other error fails at once.
  if (server->isListening()) server->close();
  if (server->listen(name)) return true;
  if (server->serverError() != QAbstractSocket::AddressInUseError) return false;
  QLocalServer::removeServer(name);
  return server->listen(name);
}

QString GameCommandChannel::Name() const { return server->serverName(); }

int GameCommandChannel::AcceptedCommand(const std::string& text) {
  return game::OutsideCommandFromLine(text);
}

void GameCommandChannel::OnNewConnection() {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    // A sender that connects and says nothing must not hold anything for long.
    if (senders >= kMaxSenders) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++senders;
    // The count falls only when the socket is destroyed, by disconnecting, by its line deadline or
    // on abort.
    connect(socket, &QObject::destroyed, this, [this] { --senders; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Every accepted sender is cut off after lineWaitMs whatever it sent; the socket as context
    // keeps this from firing after the socket is gone.
    QTimer::singleShot(lineWaitMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A partial line waits for more bytes, unless it already holds more than kLineLimit without
      // a line end.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLineLimit) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kLineLimit + 1);
      const copies::PeerRequest request = copies::PeerRequestFromLine(line.toStdString());
      // Requests of other copies are recognised before commands. The activity question is answered
      // inline, e.g. ok 42, and emits nothing; any other request is answered ok and emitted.
      if (request != copies::PeerRequest::None) {
        socket->write(request == copies::PeerRequest::Activity
                          ? "ok " + QByteArray::number(lastActivity) + '\n'
                          : QByteArray("ok\n"));
        socket->flush();
        socket->disconnectFromServer();
        if (request == copies::PeerRequest::Activity) return;
        qCInfo(lcCommands) << "request of another copy:" << line.trimmed();
        QPointer<GameCommandChannel> self(this);
        QTimer::singleShot(0, this, [self, request] {
          if (self) emit self->PeerRequest(static_cast<int>(request));
        });
        return;
      }
      // 0 marks a line that names no accepted command.
      const int id = AcceptedCommand(line.toStdString());
      socket->write(id != 0 ? "ok\n" : "refused\n");
      socket->flush();
      socket->disconnectFromServer();
      qCInfo(lcCommands) << "outside command" << line.trimmed()
                         << (id != 0 ? "accepted" : "refused");
      if (id == 0) return;
      // The command may open a question with its own event loop: run it after this handler.
      QPointer<GameCommandChannel> self(this);
      QTimer::singleShot(0, this, [self, id] {
        if (self) emit self->Command(id);
      });
    });
  }
}

bool GameCommandChannel::Send(int commandId, const QString& name, std::string* failure) {
  auto fail = [failure](const std::string& text) {
    if (failure != nullptr) *failure = text;
    return false;
  };
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kSendTimeoutMs)) return fail("no game window is running");
  socket.write(QByteArray::number(commandId) + '\n');
  if (!socket.waitForBytesWritten(kSendTimeoutMs)) return fail("the game window did not listen");
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(kSendTimeoutMs)) return fail("the game window did not answer");
  }
  const QByteArray answer = socket.readLine().trimmed();
  // Only an answer of exactly ok counts; the reason of any failure goes to failure when given.
  if (answer != "ok") return fail("the game window refused the command");
  return true;
}

int GameCommandChannel::MostRecentlyActiveCopy() {
  std::vector<std::pair<int, long long>> running;
  const QByteArray question =
      QByteArray::fromStdString(copies::PeerLine(copies::PeerRequest::Activity));
  // Slots are asked one after another, so each copy that does not answer can add up to
  // kPeerAnswerMs per step.
  for (int slot = 1; slot <= copies::kMaxSlots; ++slot) {
    QByteArray answer;
    if (!Ask(SlotName(slot), question, &answer, kPeerAnswerMs)) continue;
    const long long when = copies::ActivityFromAnswer(answer.toStdString());
    // A window of a version without these questions still takes commands.
    running.emplace_back(slot, when < 0 ? 0 : when);
  }
  return copies::MostRecentlyActive(running);
}

bool GameCommandChannel::SendToCopy(int commandId, int slot, std::string* failure) {
  // Slot 0 means the most recently active copy; a result of 0 from that search is taken as no
  // running copy.
  if (slot == 0) slot = MostRecentlyActiveCopy();
  if (slot == 0) {
    if (failure != nullptr) *failure = "no game window is running";
    return false;
  }
  return Send(commandId, SlotName(slot), failure);
}

bool GameCommandChannel::BringUpRunningCopy() {
  const int slot = MostRecentlyActiveCopy();
  if (slot == 0) return false;
  QByteArray answer;
  // True only when the chosen copy answered exactly ok to the bring-up request.
  return Ask(SlotName(slot),
             QByteArray::fromStdString(copies::PeerLine(copies::PeerRequest::BringUp)), &answer,
             kPeerAnswerMs) &&
         answer == "ok";
}

void GameCommandChannel::Broadcast(int peerRequest, int ownSlot) {
  const QByteArray line =
      QByteArray::fromStdString(copies::PeerLine(static_cast<copies::PeerRequest>(peerRequest)));
  // A request with no line sends nothing.
  if (line.isEmpty()) return;
  for (int slot = 1; slot <= copies::kMaxSlots; ++slot) {
    if (slot == ownSlot) continue;
    // Each socket writes once connected and leaves at the first full answer line; it is deleted on
    // disconnect, on error (no copy in that slot) or after kPeerAnswerMs.
    auto* socket = new QLocalSocket(this);
    connect(socket, &QLocalSocket::connected, socket, [socket, line] { socket->write(line); });
    connect(socket, &QLocalSocket::readyRead, socket, [socket] {
      if (socket->canReadLine()) socket->disconnectFromServer();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    QTimer::singleShot(kPeerAnswerMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    socket->connectToServer(SlotName(slot));
  }
}
