#pragma once

namespace utils {

// Keeps the system from sleeping while it lives, where a program may ask that of the system.
// Here the desktop session decides on sleep by itself, so the guard asks for nothing and a
// long job keeps the machine awake only as the user's power settings allow.
class PreventSystemHibernateGuard {
public:
    PreventSystemHibernateGuard() = default;
    PreventSystemHibernateGuard(const PreventSystemHibernateGuard&) = default;
    PreventSystemHibernateGuard& operator=(const PreventSystemHibernateGuard&) = default;
    ~PreventSystemHibernateGuard() = default;
};

} // namespace utils
