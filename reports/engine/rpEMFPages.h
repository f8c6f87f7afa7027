#pragma once
#include "reports/engine/rpPage.h"
#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <functional>
#include <memory>
#include <vector>

class TBinaryReader;
class TrpPagePacker;
class TBinaryWriter;
class QPainter;

// One prepared page: the paper of its page template and the stream of its
// objects in prepared form (version byte, then type byte, class name for
// add-ins and record per object, to the end of the stream).
struct TrpEMFPage {
  QRect PreviewRect;
  int PaperSize = 0;
  int PaperWidth = 0, PaperHeight = 0; // 0.1 mm
  quint8 Orientation = 0;
  int Bin = 0;
  bool UseMargins = false;
  int LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
  TrpPrnInfo PrnInfo;
  bool Visible = false;
  std::unique_ptr<TrpPage> PageObject; // rebuilt from the stream while drawn, edited or exported
  // What of the page could not be read or drawn, in the user's words (the
  // object named); empty while the page shows whole.
  QString Refusal;

  // The stream to write into (unpacked first when it was packed).
  QByteArray& Stream();
  // The stream to read (a packed one unpacked into the copy returned).
  QByteArray Objects() const;
  // The same read in place, or unpacked by `packer` into `buffer`, whose room is kept for the next page.
  QByteArrayView Objects(TrpPagePacker& packer, QByteArray& buffer) const;
  // Packs the stream with fast zlib while nothing writes into it: a long
  // report keeps every prepared page, and the records of one page repeat
  // the same fonts, flags and frames (about a tenth of the bytes remains).
  void Pack(TrpPagePacker& packer);

private:
  QByteArray stream_;
  bool packed_ = false;
};

// Packs page streams with fast zlib, as qCompress(data, 1) packs them but
// without zlib's header and checksum (the unpacked size in four bytes,
// big-endian, then the raw deflate data): a packed page never leaves memory,
// and summing every byte packed and unpacked cost more than the checks were
// worth. One deflater is kept for a whole build: qCompress set up and freed
// 256 KiB of state for every page, and freeing it at the heap's top gave the
// memory back to the system, to be faulted in again for the next page.
class TrpPagePacker {
public:
  TrpPagePacker();
  ~TrpPagePacker();
  TrpPagePacker(const TrpPagePacker&) = delete;
  TrpPagePacker& operator=(const TrpPagePacker&) = delete;

  // The packed bytes; empty when they would not be shorter than the data.
  QByteArray Pack(const QByteArray& data);
  // What Pack packed, into `out`, whose room is kept: an export
  // reads every page once, and unpacking each into an array of its own cost a
  // fresh inflater and a buffer of the page's size every time. EStreamError
  // when the bytes do not unpack.
  void Unpack(QByteArrayView packed, QByteArray& out);

private:
  struct TState; // zlib's streams, kept out of this header
  std::unique_ptr<TState> state_;
  QByteArray scratch_; // the deflater's output, grown to the largest page
};

// The prepared pages of one report and the ".rpp" file that keeps them.
class TrpEMFPages {
public:
  static constexpr quint8 kVersion = 25;

  int Count() const { return int(pages_.size()); }
  TrpEMFPage& GetPage(int index) const { return *pages_.at(size_t(index)); }
  // A new entry with the template page's paper, margins and printer info, appended when index >= Count.
  TrpEMFPage& Insert(int index, const TrpPage& templatePage);
  // Insert at the end, then the reports' begin-page hook with the run that
  // builds the page; without one, the engine's current run.
  TrpEMFPage& Add(const TrpPage& templatePage, const TrpRunContext& run);
  TrpEMFPage& Add(const TrpPage& templatePage);
  void Delete(int index);
  void Clear() { pages_.clear(); }
  // Packs the entry's stream (see TrpEMFPage::Pack).
  void Pack(int index);

  // Rebuilds the entry's page object from its stream. A page that cannot be
  // read whole (an add-in class the program lacks, a damaged record) keeps
  // the objects before it and names it in the entry's Refusal; nothing is
  // raised, so paints, prints and exports show what the page can.
  TrpPage& LoadPageObjects(int index);
  // Writes the entry's page object back into its stream.
  void StorePageObjects(int index);
  // Each object of the page to the export filter's callback; the page object is freed afterwards.
  void ExportPage(int index);
  // Draws a visible page scaled into the rectangle (objects outside the
  // canvas's clip, with 10 pixels to spare, are skipped unless printing);
  // an invisible page frees its objects. An object that cannot draw what it
  // holds stays blank and is named in the entry's Refusal; nothing is raised.
  void Draw(int index, QPainter* canvas, const QRect& rectangle, bool printing = false);
  // The last object under the point (page pixels) counts; true when it is a
  // link or the event is assigned. A click fires OnObjectClick;
  // a "URL" object whose Tag is a page link ("@" and a number) gives its Tag
  // as the link text; any other Tag is opened only when it is a web or mail
  // address (rpOpenableUrl), never handed to the desktop as it stands.
  // Without a click OnMouseOverObject
  // fires and a "URL" object gives the hand cursor (-21) and its Tag.
  bool HitTest(int index, const QPoint& point, QString& linkText, int& cursor, bool click);
  std::function<void(TrpView* object)> OnObjectClick;
  std::function<void(TrpView* object, int& cursor)> OnMouseOverObject;
  // Opens a web or mail address; the desktop's handler by default.
  std::function<void(const QString& url)> OpenUrl;

  void SaveToStream(TBinaryWriter& stream) const;
  // Replaces every entry by the file's pages (also the older layout of one
  // recorded drawing per page); EStreamError when the file ends early or
  // its page count disagrees with what it holds (a count the rest cannot
  // hold, or bytes left after the last page and the marker).
  void LoadFromStream(TBinaryReader& stream);

  // The byte written after the last page (the report's info marker).
  quint8 InfoMarker = 88;
  // Called after Add with the run whose PageNumber is the new page's (the report component sets it).
  std::function<void(const TrpRunContext& run)> OnPageAdded;

private:
  void LoadCurrentLayout(TBinaryReader& stream, int version, bool compressed);
  // The oldest files: each page one recorded drawing (a QPicture recording, the system's metafile).
  void LoadMetafileLayout(TBinaryReader& stream);
  static std::unique_ptr<TrpEMFPage> ReadPageHeader(TBinaryReader& stream, bool binAndMargins);
  void TakePrinterPaper(TrpEMFPage& page);

  TrpPagePacker& Packer();
  // The objects of the entry's stream onto the page; EStreamError, in the
  // user's words, at the first that cannot be read.
  void ReadPageObjects(const TrpEMFPage& entry, TrpPage& page);
  // The refusal of an object whose class the program lacks, named by the
  // record's first field when it can be read.
  static QString UnknownObjectText(TBinaryReader& stream, quint8 kind, const QString& className);

  std::vector<std::unique_ptr<TrpEMFPage>> pages_;
  std::unique_ptr<TrpPagePacker> packer_; // made when a page is first packed or unpacked
  QByteArray unpacked_;                   // the objects of the page loaded last, when it was packed
};
