#pragma once
// The running game window's channel for command ids sent by other programs (1526, 1527, 1528,
// 1530): a local socket named per user and profile slot. One line per command: the id in decimal;
// the answer is "ok" or "refused". The user's other copies send their requests on it too (the
// shared boss key, bringing the window up, the time of its last activation).
#include <QObject>
#include <QString>
#include <string>

class QLocalServer;

class GameCommandChannel : public QObject {
  Q_OBJECT

 public:
  explicit GameCommandChannel(QObject* parent = nullptr);
  ~GameCommandChannel() override;

  // The user's channel name; LAUNCHER_COMMAND_CHANNEL replaces it (tests, several installs).
  static QString DefaultName();
  // The file whose lock makes one of the user's copies on this display the holder of the shared
  // boss key.
  static std::string BossKeyLockPath();
  // The channel of the copy in profile slot `slot` (slot 1: DefaultName()).
  static QString SlotName(int slot);
  // Starts listening as `name`; a stale socket left by an ended window is replaced.
  bool Listen(const QString& name = DefaultName());
  QString Name() const;

  // How long a sender may take to send its line before it is dropped.
  void SetLineWait(int milliseconds) { lineWaitMs = milliseconds; }
  // Senders connected at once; one more is dropped at once.
  static constexpr int kMaxSenders = 16;

  // The id a command line names, or 0 when it is not one the channel accepts.
  static int AcceptedCommand(const std::string& text);
  // Sends one id to the running window and waits for its answer (bounded); true when accepted.
  static bool Send(int commandId, const QString& name = DefaultName(),
                   std::string* failure = nullptr);
  // Sends one id to the copy in `slot`, or with 0 to the copy whose window was activated last.
  static bool SendToCopy(int commandId, int slot, std::string* failure = nullptr);
  // The slot of the running copy whose window was activated last; 0 when none runs.
  static int MostRecentlyActiveCopy();
  // Asks the copy whose window was activated last to show its window; false when none answered.
  static bool BringUpRunningCopy();

  // When this window was last activated (milliseconds since the epoch), for Activity questions.
  void SetLastActivity(qint64 msSinceEpoch) { lastActivity = msSinceEpoch; }
  // Sends `request` to every other running copy without waiting for their answers.
  void Broadcast(int peerRequest, int ownSlot);

 signals:
  // An accepted id, delivered from the event loop after the sender has its answer.
  void Command(int commandId);
  // A request of another copy (copies::PeerRequest), delivered as Command is.
  void PeerRequest(int request);

 private:
  void OnNewConnection();

  QLocalServer* server = nullptr;
  int lineWaitMs = 5000;
  int senders = 0;
  qint64 lastActivity = 0;
};
