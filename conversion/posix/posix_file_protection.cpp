#include "conversion/posix/posix_file_protection.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

#include "conversion/failure_cause.h"
#include "conversion/posix/posix_file_system.h"

namespace identstrip {
namespace {

constexpr int READ_WRITE = 4 | 2;
constexpr uid_t NO_SUCH_USER = static_cast<uid_t>(-2);

int PermissionsOf(acl_entry_t entry) {
  acl_permset_t set = nullptr;
  if (acl_get_permset(entry, &set) != 0) return 0;
  return (acl_get_perm(set, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(set, ACL_WRITE) == 1 ? 2 : 0);
}

// Who may read and write a file: its owner, its group and its access control
// list, or the list its permission bits amount to where it has none.
class AccessRules {
 public:
  explicit AccessRules(int fd) {
    valid_ = ::fstat(fd, &info_) == 0;
    acl_ = acl_get_fd(fd);
    if (acl_ == nullptr && valid_) acl_ = acl_from_mode(info_.st_mode);
    valid_ = valid_ && acl_ != nullptr;
  }
  ~AccessRules() {
    if (acl_ != nullptr) acl_free(acl_);
  }
  AccessRules(const AccessRules&) = delete;
  AccessRules& operator=(const AccessRules&) = delete;

  bool Valid() const { return valid_; }
  uid_t Owner() const { return info_.st_uid; }
  gid_t Group() const { return info_.st_gid; }

  // The read and write access of user `user`, a member of `groups`, as the
  // system decides it: the owner's entry, a named user's, the matching
  // groups' together, or the others'; all but the owner's and the others'
  // limited by the mask.
  int AccessOf(uid_t user, const std::vector<gid_t>& groups) const {
    const auto member = [&groups](gid_t group) {
      for (const gid_t g : groups) {
        if (g == group) return true;
      }
      return false;
    };
    int owner = 0, named = -1, by_groups = 0, other = 0, mask = READ_WRITE;
    bool in_a_group = false;
    ForEachEntry([&](acl_tag_t tag, unsigned id, int permissions) {
      switch (tag) {
        case ACL_USER_OBJ:
          owner = permissions;
          break;
        case ACL_USER:
          if (id == user) named = permissions;
          break;
        case ACL_GROUP_OBJ:
        case ACL_GROUP:
          if (member(tag == ACL_GROUP_OBJ ? info_.st_gid : id)) {
            in_a_group = true;
            by_groups |= permissions;
          }
          break;
        case ACL_MASK:
          mask = permissions;
          break;
        case ACL_OTHER:
          other = permissions;
          break;
        default:
          break;
      }
    });
    if (user == info_.st_uid) return owner & READ_WRITE;
    if (named >= 0) return named & mask & READ_WRITE;
    if (in_a_group) return by_groups & mask & READ_WRITE;
    return other & READ_WRITE;
  }

  // The users and groups that the list names.
  void AddNamed(std::set<uid_t>& users, std::set<gid_t>& groups) const {
    ForEachEntry([&](acl_tag_t tag, unsigned id, int) {
      if (tag == ACL_USER) users.insert(id);
      if (tag == ACL_GROUP) groups.insert(id);
    });
  }

 private:
  template <typename Visit>
  void ForEachEntry(Visit visit) const {
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl_, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
      acl_tag_t tag = ACL_UNDEFINED_TAG;
      if (acl_get_tag_type(entry, &tag) != 0) continue;
      unsigned id = 0;
      if (tag == ACL_USER || tag == ACL_GROUP) {
        void* qualifier = acl_get_qualifier(entry);
        if (qualifier == nullptr) continue;
        id = *static_cast<unsigned*>(qualifier);
        acl_free(qualifier);
      }
      visit(tag, id, PermissionsOf(entry));
    }
  }

  struct stat info_ {};
  acl_t acl_ = nullptr;
  bool valid_ = false;
};

// The groups `user` belongs to: this process's own for the user running it,
// the user database's for anybody else (none for a user it does not know).
std::vector<gid_t> GroupsOf(uid_t user) {
  if (user == ::geteuid()) {
    const int listed = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(listed > 0 ? static_cast<std::size_t>(listed) : 0);
    const int count = groups.empty() ? 0 : ::getgroups(listed, groups.data());
    groups.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
    groups.push_back(::getegid());
    return groups;
  }
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return {};
  }
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) count = 0;
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

// Who, if anybody, may read or write the new file who could not read or write
// the old one that way: every user either file names and the runner are
// looked at, a member of each group either file names, and a stranger.
enum class Gain { Nobody, AUser, AGroup };

Gain WhoGainsAccess(const AccessRules& before, const AccessRules& after) {
  std::set<uid_t> users = {before.Owner(), after.Owner(), ::geteuid(), NO_SUCH_USER};
  std::set<gid_t> groups = {before.Group(), after.Group()};
  before.AddNamed(users, groups);
  after.AddNamed(users, groups);
  const auto gains = [&](uid_t user, const std::vector<gid_t>& member_of) {
    return (after.AccessOf(user, member_of) & ~before.AccessOf(user, member_of)) != 0;
  };
  for (const gid_t group : groups) {
    if (gains(NO_SUCH_USER, {group})) return Gain::AGroup;
  }
  for (const uid_t user : users) {
    if (gains(user, user == NO_SUCH_USER ? std::vector<gid_t>{} : GroupsOf(user))) {
      return Gain::AUser;
    }
  }
  return Gain::Nobody;
}

ResultCode NotKept(FailureKind kind, int error) {
  SetLastFailureCause({kind, static_cast<std::uint32_t>(error)});
  return ERR_ACCESS_DENIED;
}

}  // namespace

ResultCode CarryProtection(int from, int to) {
  struct stat old {};
  struct stat fresh {};
  if (::fstat(from, &old) != 0 || ::fstat(to, &fresh) != 0) return MapErrno(errno, {});
  bool owner_kept = fresh.st_uid == old.st_uid;
  bool group_kept = fresh.st_gid == old.st_gid;
  // The owner first: a change of owner may clear permission bits.
  if (!owner_kept || !group_kept) {
    if (::fchown(to, old.st_uid, old.st_gid) == 0) {
      owner_kept = group_kept = true;
    } else if (!group_kept && ::fchown(to, static_cast<uid_t>(-1), old.st_gid) == 0) {
      group_kept = true;
    }
  }
  const int permissions_error = ::perm_copy_fd("", from, "", to, nullptr) == 0 ? 0 : errno;
  if (::attr_copy_fd("", from, "", to, nullptr, nullptr) != 0) {
    return NotKept(FailureKind::AttributesNotKept, errno);
  }
  if (permissions_error != 0 && ::acl_extended_fd(from) == 1) {
    return NotKept(FailureKind::PermissionsNotKept, permissions_error);
  }
  if (owner_kept && group_kept && permissions_error == 0) return SUCCESS;
  const AccessRules before(from);
  const AccessRules after(to);
  if (!before.Valid() || !after.Valid()) return MapErrno(errno, {});
  const Gain gain = WhoGainsAccess(before, after);
  if (gain == Gain::Nobody) return SUCCESS;
  if (!group_kept && (gain == Gain::AGroup || owner_kept)) {
    return NotKept(FailureKind::GroupNotKept, 0);
  }
  if (!owner_kept) return NotKept(FailureKind::OwnerNotKept, 0);
  return NotKept(FailureKind::PermissionsNotKept, permissions_error);
}

}  // namespace identstrip
