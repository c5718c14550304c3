/*
 * Encodes preview requests on a worker thread and shows each outcome as a picture over a line of
 * text. Request puts the newest job in Pending, and StartNext moves it to Running only when no
 * encode runs and the Interval timer has expired. The timer's timeout and Finished both call
 * StartNext again, so a waiting job starts once both conditions clear. The job is shared between
 * the widget and the worker, and the window thread reads its results only in Finished, after the
 * thread ends.
 */
#include "SymbolPreview.h"

#include <algorithm>

#include <QLabel>
#include <QPainter>
#include <QThread>

#include "QRPattern.h"
#include "SymbolRender.h"

namespace {
// The picture's square above the description.
constexpr int kPictureSide = 140;

// Levels 1..4 give L, M, Q, H; any other level, such as 0 or 5, gives "?".
const char* LevelName(int level) {
  static const char* const names[] = {"L", "M", "Q", "H"};
  return level >= 1 && level <= 4 ? names[level - 1] : "?";
}
}  // namespace

// One request and, once the worker is done, its outcome. The worker writes
// only Result, Needed and the encoder; the window thread reads them after
// the thread has finished.
struct TSymbolPreview::SJob {
  std::unique_ptr<TQRPattern> Encoder;
  std::u16string Text;
  int Version = 0;
  int Level = 2;
  int Result = QRResultOK;
  int Needed = 0;  // for a version too small: the version the text needs, 0 for none
};

TSymbolPreview::TSymbolPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SymbolPreview1"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("PreviewLabel1"));
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setWordWrap(true);
  Interval.setSingleShot(true);
  connect(&Interval, &QTimer::timeout, this, &TSymbolPreview::StartNext);
}

// A QThread must not be destroyed while it runs, so the destructor waits for the encode first.
TSymbolPreview::~TSymbolPreview() {
  if (Worker) {
    Worker->wait();
    delete Worker;
  }
}

void TSymbolPreview::Request(std::unique_ptr<TQRPattern> encoder, const QString& text, int version,
                             int level) {
  auto job = std::make_shared<SJob>();
  job->Encoder = std::move(encoder);
  job->Text = text.toStdU16String();
  job->Version = version;
  job->Level = level;
  // A request still waiting here is dropped with its encoder, unencoded.
  Pending = std::move(job);
  StartNext();
}

bool TSymbolPreview::Busy() const { return Pending || Running; }

void TSymbolPreview::StartNext() {
  // The guards allow one encode at a time and no start within kMinimumInterval of the last; the
  // timer's timeout retries.
  if (!Pending || Running || Interval.isActive()) return;
  Running = std::move(Pending);
  Pending.reset();
  ++Started;
  Interval.start(kMinimumInterval);
  // The lambda gets its own copies of the job and the hook, so the worker reads no widget member.
  std::shared_ptr<SJob> job = Running;
  std::function<void()> before = BeforeEncode;
  Worker = QThread::create([job, before] {
    if (before) before();
    job->Result = job->Encoder->CreateQRPattern(job->Text, 0, job->Version, job->Level);
    if (job->Result == QRResultVersionTooSmall) {
      // The version the text needs, told beside the refusal: the same
      // encoder, with its code page and segmentation, at version 0. Only
      // Needed is read back from this encode.
      if (job->Encoder->CreateQRPattern(job->Text, 0, 0, job->Level) == QRResultOK) {
        int mode = 0, version = 0, moduleCount = 0;
        job->Encoder->GetQRModeSize(mode, version, moduleCount);
        job->Needed = version;
      }
    }
  });
  // The worker emits finished from its own thread, so Finished runs later on the window thread.
  connect(Worker, &QThread::finished, this, &TSymbolPreview::Finished);
  Worker->start();
}

void TSymbolPreview::Finished() {
  if (Worker) {
    // finished comes just before the thread has fully stopped, so it is waited for before it is
    // deleted.
    Worker->wait();
    delete Worker;
    Worker = nullptr;
  }
  std::shared_ptr<SJob> job = std::move(Running);
  Running.reset();
  if (job) {
    const TQRPattern& pattern = *job->Encoder;
    int mode = 0, version = 0, moduleCount = 0;
    pattern.GetQRModeSize(mode, version, moduleCount);
    QString text;
    switch (job->Result) {
      case QRResultOK: {
        Image = RenderSymbolImage(pattern, 1);
        const int replaced = int(pattern.GetReplacements().Count);
        text = tr("Version %1: %2 x %2 modules").arg(version).arg(moduleCount) + u'\n' +
               (replaced == 0   ? tr("No \"?\"")
                : replaced == 1 ? tr("1 character as \"?\"")
                                : tr("%1 characters as \"?\"").arg(replaced));
        break;
      }
      case QRResultVersionTooSmall:
        Image = QImage();
        // Needed stays 0 when the automatic encode fails as well, so only the fixed version is
        // named.
        text = job->Needed > 0 ? tr("The text needs version %1 at level %2")
                                     .arg(job->Needed)
                                     .arg(QLatin1String(LevelName(job->Level)))
                               : tr("The text does not fit version %1").arg(job->Version);
        break;
      case QRResultTooLong:
        Image = QImage();
        text = tr("The text is too long for any version at level %1")
                   .arg(QLatin1String(LevelName(job->Level)));
        break;
      default:
        Image = QImage();
        text = tr("No symbol (code page %1)").arg(pattern.GetCodePage());
        break;
    }
    Label1->setText(text);
    update();
    emit Shown();
  }
  // This starts a request that arrived during the encode, or leaves it for the timer if the
  // interval still runs.
  StartNext();
}

QString TSymbolPreview::Description() const { return Label1->text(); }

void TSymbolPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int side = std::min(width(), kPictureSide);
  const QRect box((width() - side) / 2, 0, side, side);
  painter.fillRect(box, Qt::white);
  if (!Image.isNull()) {
    // Whole pixels a module where the box allows, centred; a symbol larger
    // than the box is shrunk to fit.
    const int modules = Image.width();
    // For side 140 and an image 37 wide (29 modules plus the quiet zone), scale is 3 and drawn is
    // 111, offset 14 each way. An image wider than 140 gives scale 0, so it fills the box,
    // smoothed.
    const int scale = side / modules;
    const int drawn = scale >= 1 ? scale * modules : side;
    const QRect target(box.left() + (side - drawn) / 2, box.top() + (side - drawn) / 2, drawn, drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    painter.drawImage(target, Image);
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
}

void TSymbolPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The label sits 4 pixels below the picture's square, its height never below 0.
  Label1->setGeometry(0, kPictureSide + 4, width(), std::max(0, height() - kPictureSide - 4));
}
