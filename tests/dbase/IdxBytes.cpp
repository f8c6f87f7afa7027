/*
 * Builds raw NDX and MDX index file images for the tests. BuildTree packs a tag's keys, already in
 * key order, into fixed-size leaves. AppendTree appends those leaves to the file image and, when
 * there is more than one, adds a single root node above them. PutTagHeader fills the tag header
 * that points at that root, and Ndx and Mdx lay out the file headers around these trees. Pages are
 * counted in 512-byte units even where MDX nodes are 1024 bytes. Bcd and Double make the numeric
 * key bytes that callers put into Key::key.
 */
#include "IdxBytes.h"
#include "DbfBytes.h"
#include <QtCore/QtEndian>
#include <cstring>

namespace IdxBytes {
namespace {

// Rounds the key plus the entry header up to a multiple of 4. An NDX key of 8 gives (8 + 8 + 3) /
// 4 * 4 = 16, and an MDX key of 100 gives 104.
int EntryLength(int keyLen, int entryHeader) { return (keyLen + entryHeader + 3) / 4 * 4; }

// The leaves of the tag, `perLeaf` keys each (one empty leaf for no keys).
struct Tree {
  QList<QByteArray> nodes;
};

Tree BuildTree(const Tag& tag, bool mdx) {
  const int nodeSize = mdx ? 1024 : 512, header = mdx ? 8 : 4, entryHeader = mdx ? 4 : 8;
  const int entry = EntryLength(tag.keyLen, entryHeader);
  Tree tree;
  // The `first == 0` clause makes one pass even with no keys, which yields a leaf whose count is
  // 0. The break below ends the loop once the remaining keys fit in the current leaf.
  for (qsizetype first = 0; first < tag.keys.size() || first == 0; first += tag.perLeaf) {
    QByteArray node(nodeSize, '\0');
    const qsizetype count = std::min<qsizetype>(tag.perLeaf, tag.keys.size() - first);
    DbfBytes::PutLe32(node, 0, quint32(count));
    for (qsizetype i = 0; i < count; ++i) {
      const Key& k = tag.keys[first + i];
      const int at = header + int(i) * entry;
      // MDX leaf entries begin with the record number. NDX entries leave their first four bytes
      // zero and put the record number after them. In both, the key follows the entry header.
      DbfBytes::PutLe32(node, mdx ? at : at + 4, k.rec);
      node.replace(at + entryHeader, k.key.size(), k.key);
    }
    tree.nodes << node;
    if (tag.keys.size() <= first + tag.perLeaf) break;
  }
  return tree;
}

void PutTagHeader(QByteArray& h, const Tag& tag, int root, int pageCount, bool mdx) {
  DbfBytes::PutLe32(h, 0, quint32(root));
  DbfBytes::PutLe32(h, 4, quint32(pageCount));
  h[8] = char(tag.format);
  h[9] = tag.keyType;
  DbfBytes::PutLe16(h, 10, mdx ? 0 : 0x5800);
  const int entry = EntryLength(tag.keyLen, mdx ? 4 : 8);
  DbfBytes::PutLe16(h, 12, quint16(tag.keyLen));
  // Keys per node is the number of whole entries that fit after the node header; NDX with key
  // length 8 gives (512 - 4) / 16 = 31.
  DbfBytes::PutLe16(h, 14, quint16(((mdx ? 1024 : 512) - (mdx ? 8 : 4)) / entry));
  DbfBytes::PutLe16(h, 18, quint16(entry));
  DbfBytes::PutLe16(h, 20, 2);
  h.replace(24, tag.expression.size(), tag.expression);
  h[246] = 1;
}

// Appends the nodes of one tag at the end of the file and returns the root page.
int AppendTree(QByteArray& file, const Tag& tag, bool mdx) {
  const int header = mdx ? 8 : 4, entryHeader = mdx ? 4 : 8;
  const int entry = EntryLength(tag.keyLen, entryHeader);
  Tree tree = BuildTree(tag, mdx);
  QList<int> pages;
  for (const QByteArray& node : tree.nodes) {
    // Pages count 512-byte units, so each 1024-byte MDX node moves the next page number on by two.
    pages << int(file.size() / 512);
    file += node;
  }
  // A single leaf is itself the root, so no inner node is written.
  if (tree.nodes.size() == 1) return pages.front();
  QByteArray root(mdx ? 1024 : 512, '\0');
  // The root holds one child pointer per leaf but one key fewer. Each separator is the last key of
  // its leaf, and the final entry carries only a pointer. With 7 keys and perLeaf 3, the leaves
  // hold keys 0-2, 3-5 and 6, and the root holds keys[2] and keys[5] with count 2.
  DbfBytes::PutLe32(root, 0, quint32(tree.nodes.size() - 1));
  for (qsizetype i = 0; i < tree.nodes.size(); ++i) {
    const int at = header + int(i) * entry;
    DbfBytes::PutLe32(root, at, quint32(pages[i]));
    if (i + 1 < tree.nodes.size()) {
      const qsizetype last = std::min<qsizetype>((i + 1) * tag.perLeaf, tag.keys.size()) - 1;
      root.replace(at + entryHeader, tag.keys[last].key.size(), tag.keys[last].key);
    }
  }
  const int rootPage = int(file.size() / 512);
  file += root;
  return rootPage;
}

} // namespace

QByteArray Ndx(const Tag& tag) {
  // Page 0 is the header. The tree follows, and the header is filled last, once the root page and
  // the page count are known. Seven keys at three per leaf put leaves on pages 1-3 and the root on
  // page 4, for a page count of 5.
  QByteArray file(512, '\0');
  const int root = AppendTree(file, tag, false);
  PutTagHeader(file, tag, root, int(file.size() / 512), false);
  return file;
}

QByteArray Mdx(const QByteArray& table, const QList<Tag>& tags, quint8 version, quint8 language) {
  // The first 2048 bytes hold the file header and the tag records. Each tag then gets a 1024-byte
  // header block followed by its tree, and the block is filled once the tree has given its root
  // page. Tag record i sits at 512 + recordLength * (i + 1); with 32-byte records, the first two
  // are at 544 and 576.
  const int recordLength = version == 3 ? 48 : 32;
  QByteArray file(2048, '\0');
  file[0] = char(version);
  file[1] = char(124);
  file[2] = 1;
  file[3] = 1;
  file.replace(4, int(std::min<qsizetype>(table.size(), 16)), table.left(16));
  DbfBytes::PutLe16(file, 20, 2);
  DbfBytes::PutLe16(file, 22, 1024);
  file[24] = 1;
  file[25] = 48;
  file[26] = char(recordLength);
  DbfBytes::PutLe16(file, 28, quint16(tags.size()));
  file[31] = char(language);
  for (qsizetype i = 0; i < tags.size(); ++i) {
    const Tag& tag = tags[i];
    const int headerPage = int(file.size() / 512);
    file += QByteArray(1024, '\0');
    const int root = AppendTree(file, tag, true);
    QByteArray header = file.mid(headerPage * 512, 1024);
    PutTagHeader(header, tag, root, 0, true);
    file.replace(headerPage * 512, 1024, header);
    const int at = 512 + recordLength * int(i + 1);
    DbfBytes::PutLe32(file, at, quint32(headerPage));
    file.replace(at + 4, tag.name.size(), tag.name);
    file[at + (version == 3 ? 37 : 15)] = char(0x10);
    file[at + (version == 3 ? 41 : 19)] = 2;
    file[at + (version == 3 ? 42 : 20)] = tag.keyType;
  }
  // The total page count is written only after every tag has been appended.
  DbfBytes::PutLe32(file, 32, quint32(file.size() / 512));
  file[529] = 1;
  return file;
}

QByteArray Bcd(const QByteArray& number) {
  // Drops the sign and the point, and takes the count of digits before the point as the exponent.
  // Each leading zero is stripped and lowers the exponent; trailing zeros are also stripped. The
  // digits are then packed two per byte, high nibble first. "1200" gives exponent 4 and digits
  // "12", so the bytes are 0x38, 0x09, 0x12. "-5" gives 0x35, 0x89, 0x50.
  QByteArray key(12, '\0');
  const bool negative = number.startsWith('-');
  QByteArray digits = negative ? number.mid(1) : number;
  qsizetype point = digits.indexOf('.');
  if (point < 0) point = digits.size();
  digits.remove(point, 1);
  int exponent = int(point);
  while (digits.startsWith('0') && digits.size() > 0) {
    digits.remove(0, 1);
    --exponent;
  }
  while (digits.endsWith('0'))
    digits.chop(1);
  // Zero has no digits left, so its exponent is reset and the negative flag below is withheld; "0"
  // gives 0x34, 0x01.
  if (digits.isEmpty()) exponent = 0;
  key[0] = char(0x34 + exponent);
  key[1] = char(((digits.size() + 1) / 2) * 8 + 1 + (negative && !digits.isEmpty() ? 0x80 : 0));
  for (qsizetype i = 0; i < digits.size(); ++i) {
    const int d = digits[i] - '0';
    key[2 + i / 2] = char(quint8(key[2 + i / 2]) | (i % 2 == 0 ? d << 4 : d));
  }
  return key;
}

QByteArray Double(double value) {
  // The key is the value's 8 IEEE bytes in little-endian order.
  QByteArray key(8, '\0');
  qToLittleEndian(value, key.data());
  return key;
}

} // namespace IdxBytes
