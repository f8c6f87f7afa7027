// A stick for tests whose driver answers at once but holds the requests
// that write: a FUSE file system of the tests' own that shows the folder
// `backing` at `mountPoint`, as a worn stick or a bad hub does now and then
// (its status and names answered, each write held for tens of seconds).
//
//   vimek_test_stallfs BACKING MOUNTPOINT [HOLD-MS]
//
// Mounts (as root, in the caller's mount namespace), says "mounted", and
// serves. One command a line on its standard input:
//   hold      holds every write of a file's bytes and every sync of a file
//             from now on ("holding"): its folders' names stay free
//   hold all  holds every change from now on, of a name too ("holding")
//   hold status  holds the writes and the questions of its status (statfs,
//             which a program asks before it writes) ("holding")
//   hold files  holds the writes and the questions of a file's attributes
//             (a stat of a file, which a program asks before it replaces
//             one; its folders' and the drive's status stay free) ("holding")
//   release   answers what it holds, and holds on ("released N")
//   answer  answers what it holds and holds nothing more ("answered N")
//   end     (or the input's end) answers what it holds, unmounts and ends
// Each request it holds is said as "held <what>". With HOLD-MS each held
// request is answered that long after it came, as a failing stick answers,
// and it holds from the start.
// A held request has been read from the kernel: the caller's thread then
// waits for its answer whatever signal it gets, as with a real driver.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr uint32_t kMaxWrite = 128 * 1024;

struct TRequest {
  std::vector<char> Bytes;
  TClock::time_point Due; // when a timed hold answers it
  const fuse_in_header& Header() const { return *reinterpret_cast<const fuse_in_header*>(Bytes.data()); }
  const char* Body() const { return Bytes.data() + sizeof(fuse_in_header); }
};

class TDrive {
public:
  TDrive(std::string backing, int device, int holdMilliseconds)
      : backing_(std::move(backing)), device_(device), holdFor_(holdMilliseconds), holding_(holdMilliseconds > 0) {
    paths_.push_back("");  // node 0: none
    paths_.push_back("/"); // FUSE_ROOT_ID
    nodes_["/"] = FUSE_ROOT_ID;
  }
  int Serve();

private:
  // Whether the request is one it holds: with `names`, any change; with
  // `status`, the questions of its status too.
  static bool Changes(uint32_t opcode, bool names, bool status);
  static const char* NameOf(uint32_t opcode);
  void Say(const std::string& line) const {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
  bool Command(std::string& pending);
  void AnswerHeld(bool all);
  void Handle(const TRequest& request);
  void Reply(uint64_t unique, int error, const void* data = nullptr, size_t size = 0) const;
  std::string Backing(uint64_t node) const { return backing_ + paths_.at(node); }
  std::string Child(uint64_t node, const char* name) const {
    const std::string& folder = paths_.at(node);
    return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
  }
  uint64_t NodeOf(const std::string& path);
  // A question of the attributes of a file (not a folder's) that it holds.
  bool HeldFileQuestion(const fuse_in_header& header) const;
  void Renamed(const std::string& from, const std::string& to);
  static void Fill(fuse_attr& attr, const struct stat& status, uint64_t node);
  void ReplyEntry(uint64_t unique, const std::string& path);
  void ReplyAttr(uint64_t unique, const struct stat& status, uint64_t node);

  std::string backing_;
  int device_;
  int holdFor_;
  bool holding_;
  bool holdingNames_ = false, holdingStatus_ = false, holdingFiles_ = false;
  std::deque<TRequest> held_;
  std::vector<std::string> paths_;
  std::map<std::string, uint64_t> nodes_;
  std::map<uint64_t, std::vector<std::pair<std::string, unsigned char>>> listings_;
};

bool TDrive::Changes(uint32_t opcode, bool names, bool status) {
  if (opcode == FUSE_WRITE || opcode == FUSE_FSYNC || (status && opcode == FUSE_STATFS)) return true;
  if (!names) return false;
  switch (opcode) {
  case FUSE_FSYNCDIR:
  case FUSE_CREATE:
  case FUSE_MKDIR:
  case FUSE_MKNOD:
  case FUSE_SYMLINK:
  case FUSE_LINK:
  case FUSE_UNLINK:
  case FUSE_RMDIR:
  case FUSE_RENAME:
  case FUSE_RENAME2:
  case FUSE_SETATTR:
    return true;
  default:
    return false;
  }
}

const char* TDrive::NameOf(uint32_t opcode) {
  switch (opcode) {
  case FUSE_WRITE:
    return "write";
  case FUSE_FSYNC:
    return "fsync";
  case FUSE_STATFS:
    return "statfs";
  case FUSE_GETATTR:
    return "getattr";
  case FUSE_FSYNCDIR:
    return "fsyncdir";
  case FUSE_CREATE:
    return "create";
  case FUSE_MKDIR:
    return "mkdir";
  case FUSE_UNLINK:
    return "unlink";
  case FUSE_RMDIR:
    return "rmdir";
  case FUSE_RENAME:
  case FUSE_RENAME2:
    return "rename";
  case FUSE_LINK:
    return "link";
  case FUSE_SETATTR:
    return "setattr";
  default:
    return "change";
  }
}

bool TDrive::HeldFileQuestion(const fuse_in_header& header) const {
  if (!holdingFiles_ || header.opcode != FUSE_GETATTR || header.nodeid >= paths_.size()) return false;
  struct stat status {};
  return ::lstat(Backing(header.nodeid).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

uint64_t TDrive::NodeOf(const std::string& path) {
  const auto found = nodes_.find(path);
  if (found != nodes_.end()) return found->second;
  paths_.push_back(path);
  return nodes_[path] = paths_.size() - 1;
}

// A renamed name and every name below it keep their nodes.
void TDrive::Renamed(const std::string& from, const std::string& to) {
  std::map<std::string, uint64_t> renamed;
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    const std::string& path = it->first;
    if (path == from || path.compare(0, from.size() + 1, from + "/") == 0) {
      const std::string moved = to + path.substr(from.size());
      paths_[it->second] = moved;
      renamed[moved] = it->second;
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [path, node] : renamed)
    nodes_[path] = node;
}

void TDrive::Fill(fuse_attr& attr, const struct stat& status, uint64_t node) {
  attr = {};
  attr.ino = node;
  attr.size = uint64_t(status.st_size);
  attr.blocks = uint64_t(status.st_blocks);
  attr.atime = uint64_t(status.st_atim.tv_sec);
  attr.mtime = uint64_t(status.st_mtim.tv_sec);
  attr.ctime = uint64_t(status.st_ctim.tv_sec);
  attr.atimensec = uint32_t(status.st_atim.tv_nsec);
  attr.mtimensec = uint32_t(status.st_mtim.tv_nsec);
  attr.ctimensec = uint32_t(status.st_ctim.tv_nsec);
  attr.mode = status.st_mode;
  attr.nlink = uint32_t(status.st_nlink);
  attr.uid = status.st_uid;
  attr.gid = status.st_gid;
  attr.rdev = uint32_t(status.st_rdev);
  attr.blksize = 4096;
}

void TDrive::Reply(uint64_t unique, int error, const void* data, size_t size) const {
  fuse_out_header header{};
  header.len = uint32_t(sizeof header + (error == 0 ? size : 0));
  header.error = -error;
  header.unique = unique;
  iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(data), error == 0 ? size : 0}};
  // A request whose caller went (interrupted before it was read) answers ENOENT: nothing to do.
  (void)::writev(device_, parts, parts[1].iov_len > 0 ? 2 : 1);
}

void TDrive::ReplyEntry(uint64_t unique, const std::string& path) {
  struct stat status {};
  if (::lstat((backing_ + path).c_str(), &status) != 0) return Reply(unique, errno);
  fuse_entry_out entry{};
  entry.nodeid = NodeOf(path);
  Fill(entry.attr, status, entry.nodeid);
  Reply(unique, 0, &entry, sizeof entry);
}

void TDrive::ReplyAttr(uint64_t unique, const struct stat& status, uint64_t node) {
  fuse_attr_out out{};
  Fill(out.attr, status, node);
  Reply(unique, 0, &out, sizeof out);
}

void TDrive::Handle(const TRequest& request) {
  const fuse_in_header& in = request.Header();
  const char* body = request.Body();
  const uint64_t unique = in.unique;
  const auto result = [&](int done) { Reply(unique, done == 0 ? 0 : errno); };
  switch (in.opcode) {
  case FUSE_INIT: {
    const auto* init = reinterpret_cast<const fuse_init_in*>(body);
    fuse_init_out out{};
    out.major = FUSE_KERNEL_VERSION;
    out.minor = std::min<uint32_t>(init->minor, FUSE_KERNEL_MINOR_VERSION);
    out.max_readahead = init->max_readahead;
    out.max_background = 16;
    out.congestion_threshold = 12;
    out.max_write = kMaxWrite;
    out.time_gran = 1;
    out.max_pages = kMaxWrite / 4096;
    return Reply(unique, 0, &out, sizeof out);
  }
  case FUSE_DESTROY:
    return Reply(unique, 0);
  case FUSE_FORGET:
  case FUSE_BATCH_FORGET:
  case FUSE_INTERRUPT:
    return; // no answer
  case FUSE_LOOKUP:
    return ReplyEntry(unique, Child(in.nodeid, body));
  case FUSE_GETATTR: {
    const auto* get = reinterpret_cast<const fuse_getattr_in*>(body);
    struct stat status {};
    const int done = (get->getattr_flags & FUSE_GETATTR_FH) ? ::fstat(int(get->fh), &status)
                                                            : ::lstat(Backing(in.nodeid).c_str(), &status);
    return done == 0 ? ReplyAttr(unique, status, in.nodeid) : Reply(unique, errno);
  }
  case FUSE_SETATTR: {
    const auto* set = reinterpret_cast<const fuse_setattr_in*>(body);
    const std::string path = Backing(in.nodeid);
    int done = 0;
    if (done == 0 && (set->valid & FATTR_MODE)) done = ::chmod(path.c_str(), set->mode & 07777);
    if (done == 0 && (set->valid & (FATTR_UID | FATTR_GID)))
      done = ::lchown(path.c_str(), (set->valid & FATTR_UID) ? set->uid : uid_t(-1),
                      (set->valid & FATTR_GID) ? set->gid : gid_t(-1));
    if (done == 0 && (set->valid & FATTR_SIZE))
      done = (set->valid & FATTR_FH) ? ::ftruncate(int(set->fh), off_t(set->size))
                                     : ::truncate(path.c_str(), off_t(set->size));
    if (done == 0 && (set->valid & (FATTR_ATIME | FATTR_MTIME))) {
      timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
      if (set->valid & FATTR_ATIME)
        times[0] = (set->valid & FATTR_ATIME_NOW) ? timespec{0, UTIME_NOW}
                                                  : timespec{time_t(set->atime), long(set->atimensec)};
      if (set->valid & FATTR_MTIME)
        times[1] = (set->valid & FATTR_MTIME_NOW) ? timespec{0, UTIME_NOW}
                                                  : timespec{time_t(set->mtime), long(set->mtimensec)};
      done = ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    struct stat status {};
    if (done == 0) done = ::lstat(path.c_str(), &status);
    return done == 0 ? ReplyAttr(unique, status, in.nodeid) : Reply(unique, errno);
  }
  case FUSE_READLINK: {
    char target[4096];
    const ssize_t size = ::readlink(Backing(in.nodeid).c_str(), target, sizeof target);
    return size < 0 ? Reply(unique, errno) : Reply(unique, 0, target, size_t(size));
  }
  case FUSE_SYMLINK: {
    const char* name = body;
    const char* target = name + std::strlen(name) + 1;
    const std::string path = Child(in.nodeid, name);
    if (::symlink(target, (backing_ + path).c_str()) != 0) return Reply(unique, errno);
    return ReplyEntry(unique, path);
  }
  case FUSE_MKNOD: {
    const auto* make = reinterpret_cast<const fuse_mknod_in*>(body);
    const std::string path = Child(in.nodeid, body + sizeof *make);
    if (::mknod((backing_ + path).c_str(), make->mode & ~make->umask, make->rdev) != 0) return Reply(unique, errno);
    return ReplyEntry(unique, path);
  }
  case FUSE_MKDIR: {
    const auto* make = reinterpret_cast<const fuse_mkdir_in*>(body);
    const std::string path = Child(in.nodeid, body + sizeof *make);
    if (::mkdir((backing_ + path).c_str(), make->mode & ~make->umask) != 0) return Reply(unique, errno);
    return ReplyEntry(unique, path);
  }
  case FUSE_UNLINK:
    return result(::unlink((backing_ + Child(in.nodeid, body)).c_str()));
  case FUSE_RMDIR:
    return result(::rmdir((backing_ + Child(in.nodeid, body)).c_str()));
  case FUSE_RENAME:
  case FUSE_RENAME2: {
    uint64_t to = 0;
    unsigned flags = 0;
    const char* names = nullptr;
    if (in.opcode == FUSE_RENAME) {
      to = reinterpret_cast<const fuse_rename_in*>(body)->newdir;
      names = body + sizeof(fuse_rename_in);
    } else {
      const auto* rename = reinterpret_cast<const fuse_rename2_in*>(body);
      to = rename->newdir;
      flags = rename->flags;
      names = body + sizeof *rename;
    }
    const std::string from = Child(in.nodeid, names), into = Child(to, names + std::strlen(names) + 1);
    if (::renameat2(AT_FDCWD, (backing_ + from).c_str(), AT_FDCWD, (backing_ + into).c_str(), flags) != 0)
      return Reply(unique, errno);
    Renamed(from, into);
    return Reply(unique, 0);
  }
  case FUSE_LINK: {
    const auto* link = reinterpret_cast<const fuse_link_in*>(body);
    const std::string path = Child(in.nodeid, body + sizeof *link);
    if (::link(Backing(link->oldnodeid).c_str(), (backing_ + path).c_str()) != 0) return Reply(unique, errno);
    return ReplyEntry(unique, path);
  }
  case FUSE_OPEN: {
    const auto* open = reinterpret_cast<const fuse_open_in*>(body);
    const int file =
        ::open(Backing(in.nodeid).c_str(), (int(open->flags) & ~(O_CREAT | O_EXCL | O_NOCTTY)) | O_CLOEXEC);
    if (file < 0) return Reply(unique, errno);
    fuse_open_out out{};
    out.fh = uint64_t(file);
    return Reply(unique, 0, &out, sizeof out);
  }
  case FUSE_CREATE: {
    const auto* create = reinterpret_cast<const fuse_create_in*>(body);
    const std::string path = Child(in.nodeid, body + sizeof *create);
    const int file =
        ::open((backing_ + path).c_str(), int(create->flags) | O_CREAT | O_CLOEXEC, create->mode & ~create->umask);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0) return Reply(unique, errno);
    struct {
      fuse_entry_out entry;
      fuse_open_out open;
    } out{};
    out.entry.nodeid = NodeOf(path);
    Fill(out.entry.attr, status, out.entry.nodeid);
    out.open.fh = uint64_t(file);
    return Reply(unique, 0, &out, sizeof out);
  }
  case FUSE_READ: {
    const auto* read = reinterpret_cast<const fuse_read_in*>(body);
    std::vector<char> data(read->size);
    const ssize_t size = ::pread(int(read->fh), data.data(), data.size(), off_t(read->offset));
    return size < 0 ? Reply(unique, errno) : Reply(unique, 0, data.data(), size_t(size));
  }
  case FUSE_WRITE: {
    const auto* write = reinterpret_cast<const fuse_write_in*>(body);
    const ssize_t size = ::pwrite(int(write->fh), body + sizeof *write, write->size, off_t(write->offset));
    if (size < 0) return Reply(unique, errno);
    fuse_write_out out{};
    out.size = uint32_t(size);
    return Reply(unique, 0, &out, sizeof out);
  }
  case FUSE_STATFS: {
    struct statvfs system {};
    if (::statvfs(backing_.c_str(), &system) != 0) return Reply(unique, errno);
    fuse_statfs_out out{};
    out.st.blocks = system.f_blocks;
    out.st.bfree = system.f_bfree;
    out.st.bavail = system.f_bavail;
    out.st.files = system.f_files;
    out.st.ffree = system.f_ffree;
    out.st.bsize = uint32_t(system.f_bsize);
    out.st.namelen = uint32_t(system.f_namemax);
    out.st.frsize = uint32_t(system.f_frsize);
    return Reply(unique, 0, &out, sizeof out);
  }
  case FUSE_FLUSH:
    return Reply(unique, 0);
  case FUSE_RELEASE:
  case FUSE_RELEASEDIR: {
    const auto* release = reinterpret_cast<const fuse_release_in*>(body);
    listings_.erase(release->fh);
    ::close(int(release->fh));
    return Reply(unique, 0);
  }
  case FUSE_FSYNC:
  case FUSE_FSYNCDIR:
    return result(::fsync(int(reinterpret_cast<const fuse_fsync_in*>(body)->fh)));
  case FUSE_OPENDIR: {
    const int folder = ::open(Backing(in.nodeid).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = folder < 0 ? nullptr : ::fdopendir(::dup(folder));
    if (!entries) return Reply(unique, errno);
    auto& listing = listings_[uint64_t(folder)];
    while (const dirent* entry = ::readdir(entries))
      listing.emplace_back(entry->d_name, entry->d_type);
    ::closedir(entries);
    fuse_open_out out{};
    out.fh = uint64_t(folder);
    return Reply(unique, 0, &out, sizeof out);
  }
  case FUSE_READDIR: {
    const auto* read = reinterpret_cast<const fuse_read_in*>(body);
    const auto& listing = listings_[read->fh];
    std::vector<char> out;
    for (size_t i = size_t(read->offset); i < listing.size(); ++i) {
      const std::string& name = listing[i].first;
      const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + name.size());
      if (out.size() + size > read->size) break;
      const size_t at = out.size();
      out.resize(at + size, '\0');
      auto* entry = reinterpret_cast<fuse_dirent*>(out.data() + at);
      entry->ino = uint64_t(i + 2);
      entry->off = uint64_t(i + 1);
      entry->namelen = uint32_t(name.size());
      entry->type = listing[i].second;
      std::memcpy(out.data() + at + FUSE_NAME_OFFSET, name.data(), name.size());
    }
    return Reply(unique, 0, out.data(), out.size());
  }
  default:
    return Reply(unique, ENOSYS);
  }
}

void TDrive::AnswerHeld(bool all) {
  const auto now = TClock::now();
  while (!held_.empty() && (all || held_.front().Due <= now)) {
    Handle(held_.front());
    held_.pop_front();
  }
}

// Reads what came on the standard input; false at its end or "end".
bool TDrive::Command(std::string& pending) {
  char text[256];
  const ssize_t size = ::read(STDIN_FILENO, text, sizeof text);
  if (size <= 0) return false;
  pending.append(text, size_t(size));
  for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
    const std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (line == "end") return false;
    if (line == "hold" || line == "hold all" || line == "hold status" || line == "hold files") {
      holding_ = true;
      holdingNames_ = line == "hold all";
      holdingStatus_ = line == "hold status";
      holdingFiles_ = line == "hold files";
      Say("holding");
    } else if (line == "answer" || line == "release") {
      holding_ = holding_ && line == "release";
      const size_t count = held_.size();
      AnswerHeld(true);
      Say((line == "answer" ? "answered " : "released ") + std::to_string(count));
    }
  }
  return true;
}

int TDrive::Serve() {
  std::vector<char> buffer(kMaxWrite + 4096 * 4);
  std::string pending;
  for (;;) {
    int wait = -1;
    if (!held_.empty() && holdFor_ > 0)
      wait = int(std::max<int64_t>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(held_.front().Due - TClock::now()).count() + 1));
    pollfd watched[2] = {{device_, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(watched, 2, wait) < 0 && errno != EINTR) return 1;
    if (holdFor_ > 0) AnswerHeld(false);
    if (watched[1].revents != 0 && !Command(pending)) break;
    if (watched[0].revents & (POLLERR | POLLHUP)) return 0; // unmounted from outside
    if (!(watched[0].revents & POLLIN)) continue;
    const ssize_t size = ::read(device_, buffer.data(), buffer.size());
    if (size < 0) {
      if (errno == ENOENT || errno == EINTR || errno == EAGAIN) continue; // a request interrupted
      return errno == ENODEV ? 0 : 1;
    }
    TRequest request{std::vector<char>(buffer.data(), buffer.data() + size), TClock::now()};
    const uint32_t opcode = request.Header().opcode;
    // Later changes wait behind held ones, as a stick writes in order.
    if ((holding_ || !held_.empty()) &&
        (Changes(opcode, holdingNames_, holdingStatus_) || HeldFileQuestion(request.Header()))) {
      request.Due += std::chrono::milliseconds(holdFor_);
      held_.push_back(std::move(request));
      Say(std::string("held ") + NameOf(opcode));
      continue;
    }
    Handle(request);
  }
  AnswerHeld(true);
  return 0;
}

} // namespace

int main(int argc, char* argv[]) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT [HOLD-MS]\n", argv[0]);
    return 2;
  }
  // It ends with its test: one left to a killed test would keep its mount.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (device < 0) {
    std::perror("/dev/fuse");
    return 1;
  }
  const std::string options =
      "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0,allow_other,default_permissions";
  if (::mount("vimek-stall", argv[2], "fuse.vimekstall", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    std::perror("mount");
    return 1;
  }
  const int holdFor = argc == 4 ? std::atoi(argv[3]) : 0;
  TDrive drive(argv[1], device, holdFor);
  std::puts("mounted");
  std::fflush(stdout);
  const int result = drive.Serve();
  ::umount2(argv[2], MNT_DETACH);
  return result;
}
