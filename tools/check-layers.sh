#!/usr/bin/env bash
# Fails when the system's code includes a platform library's or the operating system's headers
# directly, or when a platform layer includes one of the system's headers.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0

system_dirs=(app browser bridge ui net)
forbidden_in_system='#\s*include\s*[<"](gtk/|gdk/|glib|gio/|webkit|jsc/|cairo|pango|X11/|curl/|unistd\.h|sys/|pthread\.h|dirent\.h|fcntl\.h|ifaddrs\.h|netinet/|net/if|arpa/|dlfcn\.h|iconv\.h|langinfo\.h|platform/)'
for d in "${system_dirs[@]}"; do
  [ -d "$d" ] || continue
  hits=$(grep -rnE "$forbidden_in_system" "$d" --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "The system includes platform headers directly:"; echo "$hits"; status=1
  fi
done

hits=$(grep -rnE '#\s*include\s*"(app|browser|bridge|ui|net)/' platform --include='*.h' --include='*.cpp' || true)
if [ -n "$hits" ]; then
  echo "A platform layer includes the system's headers:"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "layering: ok"
exit $status
