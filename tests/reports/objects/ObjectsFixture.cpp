/*
 * Sets up the report engine for object tests and writes template files by hand, so that loading
 * can be checked against bytes the test controls. The fixture starts the engine, collects error
 * boxes into messages and measures text at a fixed width per character; its destructor ends the
 * engine. WriteViewRecord and WriteMemoRecord give the bytes of an object's record. TemplateWith
 * wraps object records in a template of the given version; for newer versions it takes the closing
 * part from an empty report the engine saves itself, with its clock stopped so those bytes stay
 * the same between runs.
 */
#include "ObjectsFixture.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpPage.h"
#include "reports/objects/RegisterReportObjects.h"

ObjectsFixture::ObjectsFixture() {
  rpEngineStart();
  TrpGlobals& g = rpGlobals();
  // Error boxes become lines of the form "caption: text" in messages, so a test can print them
  // when a build fails instead of a window opening.
  g.ErrorBox = [this](const QString& text, const QString& caption) {
    messages.append(caption + QStringLiteral(": ") + text);
  };
  // Ten units per character makes measured widths independent of the installed fonts: "Total"
  // measures 50.
  g.TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 10; };
  RegisterReportObjects();
}

ObjectsFixture::~ObjectsFixture() { rpEngineEnd(); }

void WriteViewRecord(TBinaryWriter& s, const TViewRecord& v, int version) {
  rpWriteString(s, v.Name);
  // Versions above 23 carry two record version bytes after the name and five more fields after the
  // visibility word; version 23 and below stop at that word.
  if (version > 23) {
    rpWriteByte(s, 2); // the common record's version
    rpWriteByte(s, 0); // the class's record version
  }
  for (qint32 n : {v.Left, v.Top, v.Width, v.Height})
    rpWriteInteger(s, n);
  rpWriteWord(s, v.Flags);
  rpWriteWord(s, v.FrameTyp);
  rpWriteInteger(s, v.FrameWidthCode);
  rpWriteInteger(s, v.FrameColor);
  rpWriteWord(s, v.FrameStyle);
  rpWriteInteger(s, v.FillColor);
  rpWriteInteger(s, v.DisplayFormatCode);
  rpWriteString(s, v.DisplayFormatText);
  rpWriteMemo(s, v.Memo);
  rpWriteMemo(s, v.Script);
  // Visibility is a whole word, with all bits set for visible.
  rpWriteWord(s, v.Visible ? 0xFFFF : 0);
  if (version <= 23) return;
  rpWriteWord(s, v.Restrictions);
  rpWriteString(s, v.Tag);
  rpWriteInteger(s, v.GapX);
  rpWriteInteger(s, v.GapY);
  rpWriteByte(s, v.BandAlign);
}

void WriteMemoRecord(TBinaryWriter& s) {
  rpWriteString(s, QStringLiteral("Arial"));
  rpWriteInteger(s, 10);
  rpWriteWord(s, 0);
  rpWriteInteger(s, 0);
  rpWriteInteger(s, 0);
  rpWriteWord(s, 1);
  rpWriteWord(s, 2);
  rpWriteInteger(s, 0);
  rpWriteInteger(s, 0xFFFFFF);
  rpWriteString(s, QString());
  rpWriteInteger(s, 2);
  rpWriteInteger(s, 0);
}

void StopClock(TrpReport& report) {
  // A fixed time makes the report information the engine saves the same on every save, so two
  // saved files can be compared byte for byte.
  report.Now = [] { return TDateTime(45000.5); };
}

QByteArray TemplateWith(const QList<TObjectRecord>& objects, int version) {
  TBinaryWriter s;
  rpWriteByte(s, quint8(version));
  rpWriteWord(s, 0);                   // use the current printer
  rpWriteWord(s, 0);                   // two passes
  rpWriteString(s, QString(QChar(1))); // the virtual printer
  rpWriteByte(s, 255);                 // a page: A4 portrait, default margins
  if (version > 23) rpWriteInteger(s, -1);
  for (qint32 n : {9, version > 23 ? 2100 : 0, version > 23 ? 2970 : 0, 0, 0, 0, 0})
    rpWriteInteger(s, n);
  rpWriteByte(s, 0);
  if (version > 23) rpWriteInteger(s, 65535);
  rpWriteWord(s, 0);
  rpWriteWord(s, 0xFFFF);
  rpWriteInteger(s, 0);
  rpWriteInteger(s, 0);
  if (version > 23) {
    rpWriteByte(s, 0);
    rpWriteString(s, QString());
    rpWriteByte(s, 3);
    rpWriteString(s, QStringLiteral("Form"));
    for (qint32 n : {qint32(clBtnFace), 220, 120, 380, 300})
      rpWriteInteger(s, n);
    rpWriteByte(s, 4);
    rpWriteMemo(s, {});
  }
  // Everything written up to here must equal the start of what the engine saves for an empty
  // one-page report; this is checked below.
  const qsizetype headerSize = s.Size();
  for (const TObjectRecord& object : objects) {
    // Each object is the byte 10, its class name and a 0 byte, then, for newer versions, a
    // four-byte end field before its record.
    rpWriteByte(s, 10);
    rpWriteString(s, object.ClassName);
    rpWriteByte(s, 0);
    if (version > 23) {
      const qsizetype endField = s.Size();
      rpWriteInteger(s, 0);
      const qsizetype start = s.Size();
      s.WriteBytes(object.Record);
      // A position the record holds is one of the whole file: the record's end.
      if (object.EndPositionAt >= 0) s.PatchUInt32(start + object.EndPositionAt, quint32(s.Size()));
      // The end field, and any position inside the record, get the file offset just past the
      // record. With the field at 200 and a 60-byte record, the record fills 204 to 263 and both
      // get 264.
      s.PatchUInt32(endField, quint32(s.Size()));
    } else {
      s.WriteBytes(object.Record);
    }
  }
  if (version <= 23) {
    // Old files end with the byte 252 right after the objects.
    rpWriteByte(s, 252);
    return s.TakeData();
  }
  // The dictionary, end mark and report information as the engine writes them for an empty report.
  TrpReport empty;
  StopClock(empty);
  // The empty report is left with exactly one page, as the hand-written header describes.
  empty.Pages.Clear();
  empty.Pages.Add();
  const QByteArray saved = empty.SaveToStream();
  const QByteArray header = s.Data().left(headerSize);
  // A mismatch means the hand-written header and the engine's page record disagree; the error
  // gives both in hex so the differing bytes show.
  if (!saved.startsWith(header))
    throw std::runtime_error("the fixture's page record differs from the engine's: " + header.toHex().toStdString() +
                             " / " + saved.left(headerSize).toHex().toStdString());
  // Only the engine's bytes after its header are appended, which leaves the objects between the
  // header and the dictionary.
  s.WriteBytes(saved.mid(headerSize));
  return s.TakeData();
}
