#pragma once

inline constexpr const char kGlusterConf[] = "/var/packages/GlusterfsMgmt/etc/brengluster.conf";
