// A small live picture of the symbol that the data entry dialog's entries
// would make, with its version, module count and the number of characters
// that would go in as "?". Encoding runs on a worker thread, one encode at a
// time and at most one started per kMinimumInterval, and only the latest
// request is encoded, so that typing or pasting a text of version 40 never
// holds up the dialog.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QThread;
class TQRPattern;

class TSymbolPreview : public QWidget {
  Q_OBJECT
public:
  explicit TSymbolPreview(QWidget* parent);
  // Waits for an encode in progress (one encode, never a queue of them).
  ~TSymbolPreview() override;

  static constexpr std::chrono::milliseconds kMinimumInterval{50};

  // Asks for the picture of text in encoder (made with the dialog's code
  // page and segmentation choices) at version (0 automatic) and level (1..4).
  // A request that arrives while another is waiting replaces it.
  void Request(std::unique_ptr<TQRPattern> encoder, const QString& text, int version, int level);

  // The words under the picture, e.g. "Version 3: 29 x 29 modules" and
  // "No \"?\"", or why there is no symbol.
  QString Description() const;
  // The picture shown: the symbol with its quiet zone, one pixel a module;
  // null while none is shown.
  QImage Picture() const { return Image; }
  // True while an encode runs or waits.
  bool Busy() const;
  // Encodes started so far.
  int EncodesStarted() const { return Started; }

  // For tests: runs on the worker thread before each encode.
  std::function<void()> BeforeEncode;

signals:
  // A finished encode is shown.
  void Shown();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct SJob;
  void StartNext();
  void Finished();

  QLabel* Label1 = nullptr;  // the description, under the picture
  QImage Image;
  std::shared_ptr<SJob> Pending;  // the latest request not yet started
  std::shared_ptr<SJob> Running;
  QThread* Worker = nullptr;
  QTimer Interval;  // runs for kMinimumInterval after each start
  int Started = 0;
};
