#include "platform/base/ExportSettlement.h"
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The judgement over a dead export's plan, tried on every state a folder
// can show: a model folder of names and files, on which an export makes its
// changes one by one as the writer makes them, is cut off after any of
// them (on a drive that may also lose its last ones), another hand acts on
// it, and the settling carries out what the judgement says, itself cut off
// anywhere and started again. Each folder must then hold one whole
// document, nothing hidden of the run, nothing the user removed.

namespace {

// A folder: names leading to files (a file with two names is one file).
struct TModelFolder {
  std::map<std::string, int> Names;
  std::map<int, std::string> Bytes;
  int NextFile = 1;
  bool MakesLinks = true; // else an earlier file is moved aside

  void Write(const std::string& name, const std::string& bytes) {
    Bytes[NextFile] = bytes;
    Names[name] = NextFile++;
  }
  bool Has(const std::string& name) const { return Names.count(name) != 0; }
  std::optional<std::string> Read(const std::string& name) const {
    const auto found = Names.find(name);
    if (found == Names.end()) return std::nullopt;
    return Bytes.at(found->second);
  }
  bool Rename(const std::string& from, const std::string& to, bool replace = true) {
    if (!Has(from) || (!replace && Has(to))) return false;
    Names[to] = Names[from];
    Names.erase(from);
    return true;
  }
  bool Remove(const std::string& name) { return Names.erase(name) != 0; }
  // The names that are not hidden, with what they hold.
  std::map<std::string, std::string> Visible() const {
    std::map<std::string, std::string> visible;
    for (const auto& [name, file] : Names)
      if (name[0] != '.') visible[name] = Bytes.at(file);
    return visible;
  }
  // Every name with what it holds: what bytes alone tell of the folder.
  std::map<std::string, std::string> Picture() const {
    std::map<std::string, std::string> picture;
    for (const auto& [name, file] : Names)
      picture[name] = Bytes.at(file);
    return picture;
  }
  std::set<std::string> Hidden() const {
    std::set<std::string> hidden;
    for (const auto& [name, file] : Names)
      if (name[0] == '.') hidden.insert(name);
    return hidden;
  }
};

std::string Page(int number) { return "p" + std::to_string(number) + ".emf"; }

// An export run: its plan and journal as the writer keeps them.
struct TModelRun {
  struct TStep {
    TPlannedStep Planned;
    std::string Name, Temporary, Backup, New, Earlier;
  };
  std::vector<TStep> Steps;
  // What its journal notes: how it keeps earlier files (an earlier version
  // did not), and the last decision.
  bool Versioned = true, Kept = false, Undoing = false;
  TRunPhase Phase() const { return NotedPhase(Versioned, Kept, Undoing); }

  // An export of `pages` (the bytes of each) into the folder, its new files
  // written under hidden names of the run `tag`; the plan as the writer
  // makes it from what the folder holds: each page over a file of its name,
  // and the further pages of an earlier, longer export removed.
  TModelRun(TModelFolder& folder, const std::string& tag, const std::vector<std::string>& pages) {
    for (size_t i = 0; i < pages.size(); ++i) {
      TStep step;
      step.Name = Page(int(i) + 1);
      step.Temporary = "." + step.Name + "." + tag;
      step.Backup = step.Temporary + ".predosly";
      step.New = pages[i];
      step.Planned.HadEarlier = folder.Has(step.Name);
      step.Earlier = folder.Read(step.Name).value_or("");
      step.Planned.MayMoveAside = !folder.MakesLinks;
      folder.Write(step.Temporary, step.New);
      Steps.push_back(step);
    }
    for (int number = int(pages.size()) + 1; folder.Has(Page(number)); ++number) {
      TStep step;
      step.Name = Page(number);
      step.Backup = "." + step.Name + "." + tag + ".predosly";
      step.Planned = {true, true, !folder.MakesLinks};
      step.Earlier = *folder.Read(step.Name);
      Steps.push_back(step);
    }
  }

  // The writer's changes in their order, each of one step: second names or
  // moves aside and renames, then (the renames done) the removal of every
  // earlier file kept aside.
  struct TChange {
    size_t Step;
    std::function<bool(TModelFolder&)> Make;
    bool Last = false; // the journal notes the renames done after it
  };
  std::vector<TChange> Changes() const {
    std::vector<TChange> changes;
    for (size_t i = 0; i < Steps.size(); ++i) {
      const TStep& step = Steps[i];
      if (step.Planned.Removal) {
        changes.push_back({i, [step](TModelFolder& f) { return f.Rename(step.Name, step.Backup, false); }});
        continue;
      }
      if (step.Planned.HadEarlier)
        changes.push_back({i, [step](TModelFolder& f) {
                             if (!f.MakesLinks) return f.Rename(step.Name, step.Backup, false);
                             f.Names[step.Backup] = f.Names.at(step.Name);
                             return true;
                           }});
      changes.push_back({i, [step](TModelFolder& f) { return f.Rename(step.Temporary, step.Name); }});
    }
    changes.back().Last = true;
    for (size_t i = 0; i < Steps.size(); ++i)
      if (Steps[i].Planned.Removal || Steps[i].Planned.HadEarlier)
        changes.push_back({i, [step = Steps[i]](TModelFolder& f) { return f.Remove(step.Backup); }});
    return changes;
  }

  // What the folder shows of the step, by bytes alone: a hidden name of
  // the earlier bytes is the earlier file kept, whatever file it is.
  TStepSeen Seen(const TModelFolder& folder, const TStep& step) const {
    TStepSeen seen;
    if (const auto bytes = folder.Read(step.Name)) {
      const bool isNew = !step.Planned.Removal && *bytes == step.New;
      const bool isEarlier = step.Planned.HadEarlier && *bytes == step.Earlier;
      seen.Name = isNew && isEarlier ? TNameSeen::Both
                  : isNew            ? TNameSeen::New
                  : isEarlier        ? TNameSeen::Earlier
                                     : TNameSeen::Other;
    }
    if (!step.Planned.Removal && folder.Has(step.Temporary))
      seen.NewFile = *folder.Read(step.Temporary) == step.New ? TNewFileSeen::Whole : TNewFileSeen::Damaged;
    if (const auto bytes = folder.Read(step.Backup))
      seen.Backup = *bytes == step.Earlier ? TBackupSeen::Earlier : TBackupSeen::Other;
    return seen;
  }
  std::vector<TStepSeen> Seen(const TModelFolder& folder) const {
    std::vector<TStepSeen> seen;
    for (const TStep& step : Steps)
      seen.push_back(Seen(folder, step));
    return seen;
  }
  std::vector<TPlannedStep> Planned() const {
    std::vector<TPlannedStep> planned;
    for (const TStep& step : Steps)
      planned.push_back(step.Planned);
    return planned;
  }

  static bool Carry(TModelFolder& folder, const TStep& step, TSettleAction action) {
    switch (action) {
    case TSettleAction::RenameNewIn:
      return folder.Rename(step.Temporary, step.Name);
    case TSettleAction::RemoveNewFile:
      return folder.Remove(step.Temporary);
    case TSettleAction::RemoveBackup:
      return folder.Remove(step.Backup);
    case TSettleAction::RemoveName:
      return folder.Remove(step.Name);
    case TSettleAction::MoveBackupBack:
      return folder.Rename(step.Backup, step.Name, false);
    case TSettleAction::PutBackupOver:
      return folder.Rename(step.Backup, step.Name);
    }
    return false;
  }

  // A settling of the run: judged, noted, carried out; cut off after
  // `changes` of its changes where given. Returns the judgement.
  TSettlement Settle(TModelFolder& folder, int changes = -1) {
    const std::vector<TStepSeen> seen = Seen(folder);
    const TSettlement settlement = Judge(Phase(), Planned(), seen);
    if (settlement != TSettlement::LeaveToOther) {
      Kept = settlement == TSettlement::Finish;
      Undoing = settlement == TSettlement::Undo;
    }
    for (size_t i = 0; i < Steps.size(); ++i)
      for (const TSettleAction action : ActionsOf(settlement, Steps[i].Planned, seen[i])) {
        if (changes-- == 0) return settlement;
        if (!Carry(folder, Steps[i], action)) break;
      }
    return settlement;
  }

  // Its documents as the folder's visible names show them.
  std::map<std::string, std::string> NewDocument() const {
    std::map<std::string, std::string> document;
    for (const TStep& step : Steps)
      if (!step.Planned.Removal) document[step.Name] = step.New;
    return document;
  }
  std::map<std::string, std::string> EarlierDocument() const {
    std::map<std::string, std::string> document;
    for (const TStep& step : Steps)
      if (step.Planned.HadEarlier) document[step.Name] = step.Earlier;
    return document;
  }
};

std::vector<std::string> Pages(const std::string& mark, int count) {
  std::vector<std::string> pages;
  for (int i = 1; i <= count; ++i)
    pages.push_back(mark + "-" + std::to_string(i));
  return pages;
}

// A folder with an earlier export of `pages` pages (none: empty).
TModelFolder Earlier(int pages, bool makesLinks) {
  TModelFolder folder;
  folder.MakesLinks = makesLinks;
  const std::vector<std::string> bytes = Pages("OLD", pages);
  for (size_t i = 0; i < bytes.size(); ++i)
    folder.Write(Page(int(i) + 1), bytes[i]);
  return folder;
}

// The plans tried: four pages over an earlier four, onto an empty folder,
// over a longer earlier export (its fifth page goes) and over a shorter one.
struct TPlanCase {
  const char* Name;
  int EarlierPages;
};
const TPlanCase kPlans[] = {
    {"four pages over an earlier four", 4},
    {"four pages onto an empty folder", 0},
    {"four pages over an earlier five", 5},
    {"four pages over an earlier two", 2},
};

// A run of four new pages over the plan's earlier export, cut off after
// `cut` of its changes; with `kept` (by step) the drive kept only the
// first so many changes of each step. A run of the earlier version noted
// neither where it moved earlier files aside nor its settlings' decisions,
// but its "K" after its last rename.
struct TCutRun {
  TModelFolder Folder;
  TModelRun Run;
  std::map<std::string, std::string> Before; // the visible names before the run

  TCutRun(const TPlanCase& plan, bool makesLinks, int cut, const std::vector<int>& kept = {}, bool versioned = true)
      : Folder(Earlier(plan.EarlierPages, makesLinks)), Run(Folder, "A", Pages("NEW", 4)) {
    Before = Folder.Visible();
    Run.Versioned = versioned;
    for (TModelRun::TStep& step : Run.Steps)
      step.Planned.MayMoveAside = step.Planned.MayMoveAside || !versioned;
    std::vector<int> made(Run.Steps.size(), 0);
    const auto changes = Run.Changes();
    for (int i = 0; i < cut; ++i) {
      const TModelRun::TChange& change = changes[size_t(i)];
      if (kept.empty() || made[change.Step] < kept[change.Step]) {
        EXPECT_TRUE(change.Make(Folder));
      }
      ++made[change.Step];
      if (change.Last) Run.Kept = true;
    }
  }
};

int ChangesOf(const TPlanCase& plan, bool makesLinks) {
  TModelFolder folder = Earlier(plan.EarlierPages, makesLinks);
  return int(TModelRun(folder, "A", Pages("NEW", 4)).Changes().size());
}

// The changes a settling of the run makes, as it stands.
int ActionsOf(const TModelRun& run, const TModelFolder& folder) {
  const std::vector<TStepSeen> seen = run.Seen(folder);
  const TSettlement settlement = Judge(run.Phase(), run.Planned(), seen);
  int actions = 0;
  for (size_t i = 0; i < run.Steps.size(); ++i)
    actions += int(ActionsOf(settlement, run.Steps[i].Planned, seen[i]).size());
  return actions;
}

std::string Shown(const std::map<std::string, std::string>& names) {
  std::string shown;
  for (const auto& [name, bytes] : names)
    shown += name + "=" + bytes + " ";
  return shown;
}

class ExportSettlementTest : public ::testing::TestWithParam<bool> {
protected:
  bool MakesLinks() const { return GetParam(); }
};

// Each cut of a run of the plan, where each step kept none, some or all of
// the changes made of it by the cut (a drive that lost its last ones):
// `visit` hears the cut and what each step kept, and whether nothing was lost.
void ForEachCut(const TPlanCase& plan, bool makesLinks,
                const std::function<void(int cut, const std::vector<int>& kept, bool lostNothing)>& visit) {
  const int all = ChangesOf(plan, makesLinks);
  for (int cut = 1; cut <= all; ++cut) {
    const TCutRun whole(plan, makesLinks, cut);
    std::vector<int> limits(whole.Run.Steps.size(), 0);
    std::vector<int> kept(whole.Run.Steps.size(), 0);
    const auto changes = whole.Run.Changes();
    for (int i = 0; i < cut; ++i)
      ++limits[changes[size_t(i)].Step];
    while (true) {
      visit(cut, kept, kept == limits);
      // The next combination of what each step kept.
      size_t step = 0;
      while (step < kept.size() && kept[step] == limits[step])
        kept[step++] = 0;
      if (step == kept.size()) break;
      ++kept[step];
    }
  }
}

// Every state the run leaves, also where the drive lost any of its last
// changes of each step: its own, finished whole, and a settling cut off
// anywhere goes on the same way.
TEST_P(ExportSettlementTest, EveryStateOfTheRunsOwnIsFinishedWhole) {
  int states = 0;
  for (const TPlanCase& plan : kPlans)
    ForEachCut(plan, MakesLinks(), [&](int cut, const std::vector<int>& kept, bool lostNothing) {
      // A settling cut off after any of its changes and started again
      // (tried where the drive lost nothing; the states it leaves are the
      // run's own as well).
      for (int settlingCut = lostNothing ? 0 : -1;; ++settlingCut) {
        SCOPED_TRACE(std::string(plan.Name) + ", cut after " + std::to_string(cut) + ", the settling after " +
                     std::to_string(settlingCut));
        TCutRun run(plan, MakesLinks(), cut, kept);
        const int actions = ActionsOf(run.Run, run.Folder);
        ++states;
        ASSERT_EQ(run.Run.Settle(run.Folder, settlingCut), TSettlement::Finish) << Shown(run.Folder.Visible());
        EXPECT_EQ(run.Run.Settle(run.Folder), TSettlement::Finish);
        EXPECT_EQ(run.Folder.Visible(), run.Run.NewDocument());
        EXPECT_EQ(run.Folder.Hidden(), std::set<std::string>());
        if (settlingCut < 0 || settlingCut >= actions) break;
      }
    });
  RecordProperty("states", states);
}

// What bytes alone show of every state a run of the plan leaves when it is
// cut off, with its phase: on a drive that makes second names, and on one
// that moves earlier files aside also its states there. A folder that shows
// one of them cannot tell another hand from the run.
std::set<std::pair<TRunPhase, std::map<std::string, std::string>>> OwnPictures(const TPlanCase& plan, bool makesLinks) {
  std::set<std::pair<TRunPhase, std::map<std::string, std::string>>> pictures;
  for (const bool links : makesLinks ? std::vector<bool>{true} : std::vector<bool>{true, false})
    ForEachCut(plan, links, [&](int cut, const std::vector<int>& kept, bool) {
      TCutRun run(plan, links, cut, kept);
      pictures.emplace(run.Run.Phase(), run.Folder.Picture());
    });
  return pictures;
}

// A rename that fails: the run notes that it undoes, and every earlier file
// is back, also where that undoing is itself cut off and started again.
TEST_P(ExportSettlementTest, AFailedRenameIsUndoneWholeFromAnyPoint) {
  for (const TPlanCase& plan : kPlans) {
    const auto changes = TCutRun(plan, MakesLinks(), 0).Run.Changes();
    size_t lastRename = 0;
    while (!changes[lastRename].Last)
      ++lastRename;
    for (size_t failed = 0; failed <= lastRename; ++failed)
      for (int undoCut = 0;; ++undoCut) {
        SCOPED_TRACE(std::string(plan.Name) + ", change " + std::to_string(failed + 1) + " failed, undone after " +
                     std::to_string(undoCut));
        TCutRun run(plan, MakesLinks(), int(failed));
        run.Run.Undoing = true;
        const int actions = ActionsOf(run.Run, run.Folder);
        EXPECT_EQ(run.Run.Settle(run.Folder, undoCut), TSettlement::Undo);
        EXPECT_EQ(run.Run.Settle(run.Folder), TSettlement::Undo);
        EXPECT_EQ(run.Folder.Visible(), run.Before);
        EXPECT_EQ(run.Folder.Hidden(), std::set<std::string>());
        if (undoCut >= actions) break;
      }
  }
}

// A new file the drive lost (its hidden name holds other bytes) before it
// had its name: nothing to finish with, so the earlier document stays.
TEST_P(ExportSettlementTest, ANewFileLostBeforeItsRenameKeepsTheEarlierDocument) {
  const TPlanCase& plan = kPlans[0];
  for (int cut = 0; cut < ChangesOf(plan, MakesLinks()); ++cut) {
    TCutRun run(plan, MakesLinks(), cut);
    if (run.Run.Phase() != TRunPhase::Renaming || !run.Folder.Has(run.Run.Steps[3].Temporary)) continue;
    SCOPED_TRACE("cut after " + std::to_string(cut));
    run.Folder.Write(run.Run.Steps[3].Temporary, "poškodený");
    EXPECT_EQ(run.Run.Settle(run.Folder), TSettlement::Undo);
    EXPECT_EQ(run.Folder.Visible(), run.Before);
    EXPECT_EQ(run.Folder.Hidden(), std::set<std::string>());
  }
}

// What another hand does to the folder while the run is dead.
struct THand {
  const char* Name;
  std::function<void(TModelFolder&)> Act;
};

void WriteDocument(TModelFolder& folder, const std::vector<std::string>& pages) {
  for (size_t i = 0; i < pages.size(); ++i)
    folder.Write(Page(int(i) + 1), pages[i]);
  // A shorter export removes the further pages of the one before.
  for (int number = int(pages.size()) + 1; folder.Has(Page(number)); ++number)
    folder.Remove(Page(number));
}

const THand kHands[] = {
    {"the user clears the folder",
     [](TModelFolder& folder) {
       for (const auto& [name, bytes] : folder.Visible())
         folder.Remove(name);
     }},
    {"another workstation writes the same bytes", [](TModelFolder& f) { WriteDocument(f, Pages("NEW", 4)); }},
    {"another workstation writes other bytes", [](TModelFolder& f) { WriteDocument(f, Pages("B", 4)); }},
    {"a shorter document whose pages are the run's first ones",
     [](TModelFolder& f) { WriteDocument(f, Pages("NEW", 2)); }},
    {"a longer document whose first pages are the run's", [](TModelFolder& f) { WriteDocument(f, Pages("NEW", 6)); }},
    {"the earlier bytes written again", [](TModelFolder& f) { WriteDocument(f, Pages("OLD", 4)); }},
    {"a shorter document of other bytes", [](TModelFolder& f) { WriteDocument(f, Pages("B", 2)); }},
};

// Another hand at a dead run's folder: the run's settling leaves one whole
// document (the other hand's, or its own where the folder cannot tell),
// removes every hidden name of its own, and brings back nothing the user
// removed. Where every name and hidden name shows the bytes of a state the
// run leaves (the earlier bytes written again over a name whose earlier
// file was moved aside, as a second name of it would show), the folder is
// the run's: its new document, whole.
TEST_P(ExportSettlementTest, AnotherHandsDocumentStaysWhole) {
  for (const TPlanCase& plan : kPlans) {
    const auto own = OwnPictures(plan, MakesLinks());
    for (const THand& hand : kHands)
      for (int cut = 1; cut <= ChangesOf(plan, MakesLinks()); ++cut) {
        SCOPED_TRACE(std::string(plan.Name) + ", cut after " + std::to_string(cut) + ", then " + hand.Name);
        TCutRun run(plan, MakesLinks(), cut);
        const auto shownBefore = run.Folder.Visible();
        hand.Act(run.Folder);
        const auto written = run.Folder.Visible();
        if (own.count({run.Run.Phase(), run.Folder.Picture()})) {
          EXPECT_EQ(run.Run.Settle(run.Folder), TSettlement::Finish);
          EXPECT_EQ(run.Folder.Visible(), run.Run.NewDocument());
          EXPECT_EQ(run.Folder.Hidden(), std::set<std::string>());
          continue;
        }
        run.Run.Settle(run.Folder);
        const auto after = run.Folder.Visible();
        EXPECT_EQ(run.Folder.Hidden(), std::set<std::string>());
        // Nothing the other hand removed comes back.
        for (const auto& [name, bytes] : shownBefore)
          if (!written.count(name)) EXPECT_EQ(after.count(name), 0u) << name << " came back: " << Shown(after);
        // Its document as it wrote it, or the run's new one made whole over
        // it where every page of it is the run's own.
        const auto runs = run.Run.NewDocument();
        const bool asWritten = after == written;
        bool finishedOver = true;
        for (const auto& [name, bytes] : after)
          finishedOver = finishedOver && (runs.count(name) ? runs.at(name) == bytes : written.count(name));
        for (const auto& [name, bytes] : runs)
          finishedOver = finishedOver && after.count(name) && after.at(name) == bytes;
        EXPECT_TRUE(asWritten || finishedOver) << "written: " << Shown(written) << "| after: " << Shown(after);
        // What the other hand wrote stays as it wrote it.
        for (const auto& [name, bytes] : written)
          if (!shownBefore.count(name) || shownBefore.at(name) != bytes)
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " replaced: " << Shown(after);
      }
  }
}

// At a second workstation the folder is copied off and back (hidden files
// too, each name a file of its own: links are not kept), or one page is
// opened and saved unchanged as most programs save (a new file renamed over
// the name): every name and hidden name holds the bytes it held. The
// settling ends as it would have without it: the new document whole.
struct TSameBytes {
  std::string Name;
  std::function<void(TModelFolder&)> Act;
};

std::vector<TSameBytes> SameBytesHands() {
  std::vector<TSameBytes> hands{{"the folder copied off and back", [](TModelFolder& folder) {
                                   for (auto& [name, file] : folder.Names) {
                                     folder.Bytes[folder.NextFile] = folder.Bytes.at(file);
                                     file = folder.NextFile++;
                                   }
                                 }}};
  for (int page = 1; page <= 4; ++page)
    hands.push_back({"page " + std::to_string(page) + " saved again", [page](TModelFolder& folder) {
                       if (const auto bytes = folder.Read(Page(page))) folder.Write(Page(page), *bytes);
                     }});
  return hands;
}

TEST_P(ExportSettlementTest, ACopyOrASaveOfTheSameBytesIsJudgedAsTheRunsOwn) {
  for (const TPlanCase& plan : kPlans)
    for (const TSameBytes& hand : SameBytesHands())
      for (int cut = 1; cut <= ChangesOf(plan, MakesLinks()); ++cut) {
        SCOPED_TRACE(std::string(plan.Name) + ", cut after " + std::to_string(cut) + ", then " + hand.Name);
        TCutRun run(plan, MakesLinks(), cut);
        hand.Act(run.Folder);
        EXPECT_EQ(run.Run.Settle(run.Folder), TSettlement::Finish);
        EXPECT_EQ(run.Folder.Visible(), run.Run.NewDocument());
        EXPECT_EQ(run.Folder.Hidden(), std::set<std::string>());
      }
}

// Two runs cut off: A's export over the earlier one, then at B the same
// report with other data over what A left, cut off too; the two start in
// either order. One whole document stands, none of either run's hidden
// names is left, and where B had given a new file its name, B's new files
// all being at hand, it is B's.
TEST_P(ExportSettlementTest, TwoRunsCutOffEndInOneWholeDocument) {
  for (const std::string& bBytes : {std::string("B"), std::string("NEW")})
    for (int earlier : {4, 0})
      for (int cutA = 1; cutA <= ChangesOf({"", earlier}, MakesLinks()); ++cutA)
        for (int cutB = 1;; ++cutB) {
          TCutRun a({"", earlier}, MakesLinks(), cutA);
          TModelRun b(a.Folder, "B", Pages(bBytes, 4));
          const auto changes = b.Changes();
          if (size_t(cutB) > changes.size()) break;
          for (int i = 0; i < cutB; ++i) {
            ASSERT_TRUE(changes[size_t(i)].Make(a.Folder));
            if (changes[size_t(i)].Last) b.Kept = true;
          }
          bool bRenamedOne = false;
          for (const TModelRun::TStep& step : b.Steps)
            bRenamedOne = bRenamedOne || (!step.Planned.Removal && !a.Folder.Has(step.Temporary));
          for (const bool aFirst : {true, false}) {
            SCOPED_TRACE("B's bytes " + bBytes + ", earlier pages " + std::to_string(earlier) + ", A cut after " +
                         std::to_string(cutA) + ", B after " + std::to_string(cutB) +
                         (aFirst ? ", A first" : ", B first"));
            TModelFolder folder = a.Folder;
            TModelRun runA = a.Run, runB = b;
            if (aFirst) runA.Settle(folder);
            runB.Settle(folder);
            if (!aFirst) runA.Settle(folder);
            EXPECT_EQ(folder.Hidden(), std::set<std::string>());
            const auto after = folder.Visible();
            EXPECT_TRUE(after == runB.NewDocument() || after == runA.NewDocument()) << Shown(after);
            if (bRenamedOne) EXPECT_EQ(after, runB.NewDocument()) << Shown(after);
          }
        }
}

// A journal of the earlier version: cut after any change, its own state is
// finished whole; where the user then cleared the folder, nothing comes
// back once it noted "K" after its last rename; before that the journal
// cannot tell the user's hand from a settling's undoing, and the earlier
// document may come back, whole.
TEST_P(ExportSettlementTest, AnEarlierVersionsJournalIsFinishedAfterItsLastRename) {
  for (const TPlanCase& plan : kPlans)
    for (int cut = 1; cut <= ChangesOf(plan, MakesLinks()); ++cut) {
      SCOPED_TRACE(std::string(plan.Name) + ", cut after " + std::to_string(cut));
      TCutRun own(plan, MakesLinks(), cut, {}, false);
      EXPECT_EQ(own.Run.Settle(own.Folder), TSettlement::Finish);
      EXPECT_EQ(own.Folder.Visible(), own.Run.NewDocument());
      EXPECT_EQ(own.Folder.Hidden(), std::set<std::string>());

      TCutRun cleared(plan, MakesLinks(), cut, {}, false);
      for (const auto& [name, bytes] : cleared.Folder.Visible())
        cleared.Folder.Remove(name);
      const bool kept = cleared.Run.Kept;
      cleared.Run.Settle(cleared.Folder);
      EXPECT_EQ(cleared.Folder.Hidden(), std::set<std::string>());
      if (kept)
        EXPECT_EQ(cleared.Folder.Visible(), (std::map<std::string, std::string>())) << "the earlier pages came back";
      else
        EXPECT_TRUE(cleared.Folder.Visible().empty() || cleared.Folder.Visible() == cleared.Before)
            << Shown(cleared.Folder.Visible());
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ExportSettlementTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithSecondNames" : "MovingAside";
                         });

// The states named by what was seen at the branch, each with its judgement.
TEST(ExportSettlementCases, NamedStates) {
  using N = TNameSeen;
  using F = TNewFileSeen;
  using B = TBackupSeen;
  const TPlannedStep replaced{false, true, false}, replacedOnFat{false, true, true}, fresh{false, false, false},
      further{true, true, false}, replacedEarlier{false, true, true};
  const struct {
    const char* Name;
    TRunPhase Phase;
    std::vector<TPlannedStep> Steps;
    std::vector<TStepSeen> Seen;
    TSettlement Expected;
  } cases[] = {
      {"cut at its second rename: finished from its waiting pages",
       TRunPhase::Renaming,
       {replaced, replaced, replaced, replaced},
       {{N::New, F::Absent, B::Earlier},
        {N::Earlier, F::Whole, B::Earlier},
        {N::Earlier, F::Whole, B::Absent},
        {N::Earlier, F::Whole, B::Absent}},
       TSettlement::Finish},
      {"the user cleared the folder after the third rename (ext4)",
       TRunPhase::Renaming,
       {replaced, replaced, replaced, replaced},
       {{N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Whole, B::Earlier},
        {N::Nothing, F::Whole, B::Absent}},
       TSettlement::LeaveToOther},
      {"the user cleared the folder after the second change on FAT",
       TRunPhase::Renaming,
       {replacedOnFat, replacedOnFat, replacedOnFat, replacedOnFat},
       {{N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Whole, B::Absent},
        {N::Nothing, F::Whole, B::Absent},
        {N::Nothing, F::Whole, B::Absent}},
       TSettlement::LeaveToOther},
      {"the user cleared the folder while the earlier files were removed",
       TRunPhase::Finishing,
       {replaced, replaced, replaced, replaced},
       {{N::Nothing, F::Absent, B::Absent},
        {N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier}},
       TSettlement::LeaveToOther},
      {"a shorter document of the same first pages removed the third and fourth earlier pages",
       TRunPhase::Renaming,
       {replaced, replaced, replaced, replaced},
       {{N::New, F::Absent, B::Earlier},
        {N::New, F::Absent, B::Earlier},
        {N::Nothing, F::Whole, B::Absent},
        {N::Nothing, F::Whole, B::Absent}},
       TSettlement::LeaveToOther},
      {"a shorter document of the same first pages, no earlier export: nothing to tell",
       TRunPhase::Renaming,
       {fresh, fresh, fresh, fresh},
       {{N::New, F::Absent, B::Absent},
        {N::New, F::Absent, B::Absent},
        {N::Nothing, F::Whole, B::Absent},
        {N::Nothing, F::Whole, B::Absent}},
       TSettlement::Finish},
      {"the same bytes under a name whose new file still waits",
       TRunPhase::Renaming,
       {fresh, fresh},
       {{N::New, F::Absent, B::Absent}, {N::New, F::Whole, B::Absent}},
       TSettlement::LeaveToOther},
      {"a page of another workstation",
       TRunPhase::Renaming,
       {replaced, replaced},
       {{N::Other, F::Absent, B::Earlier}, {N::Earlier, F::Whole, B::Absent}},
       TSettlement::LeaveToOther},
      {"another hand removed only the earlier export's further page while the renames were cut off",
       TRunPhase::Renaming,
       {replaced, replaced, replaced, replaced, further},
       {{N::New, F::Absent, B::Earlier},
        {N::New, F::Absent, B::Earlier},
        {N::Earlier, F::Whole, B::Earlier},
        {N::Earlier, F::Whole, B::Absent},
        {N::Nothing, F::Absent, B::Absent}},
       TSettlement::LeaveToOther},
      {"the earlier version noted its last rename, the user cleared the folder",
       NotedPhase(false, true, false),
       {replacedEarlier, replacedEarlier, replacedEarlier, replacedEarlier},
       {{N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier}},
       TSettlement::LeaveToOther},
      {"the earlier version's journal without its last rename: it cannot tell, the earlier pages come back",
       NotedPhase(false, false, false),
       {replacedEarlier, replacedEarlier, replacedEarlier, replacedEarlier},
       {{N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier},
        {N::Nothing, F::Absent, B::Earlier}},
       TSettlement::Undo},
      {"a journal of an earlier version, cut in its undoing",
       TRunPhase::Unknown,
       {replaced, replaced},
       {{N::Earlier, F::Absent, B::Absent}, {N::Nothing, F::Absent, B::Earlier}},
       TSettlement::Undo},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Judge(c.Phase, c.Steps, c.Seen), c.Expected) << c.Name;
}

} // namespace
