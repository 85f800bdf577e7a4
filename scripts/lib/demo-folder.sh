# The pieces of a demo installation, shared by scripts/demo and the end-to-end journeys (source this file).
# The settings page's name: 12 characters.
demo_page=TARVIKB2B001

# demo_vendor_folder BUILD VENDOR DB [VERSION]: the vendor's web folder with the settings page (connection to
# the embedded ERP at DB, the published VERSION, 2.74 unless given; the database password is DEMO_DB_PASSWORD,
# "demo" unless set), the updater and the runtime archive.
demo_vendor_folder() {
  local build=$1 vendor=$2 db=$3 version=${4:-2.74}
  rm -rf "$vendor"
  mkdir -p "$vendor/cnn"
  "$build/tools/settings-page" --out "$vendor/cnn/$demo_page.html" --server "sqlite:$db" --database TARVIK \
    --password "${DEMO_DB_PASSWORD:-demo}" --user b2b --version "$version" --updater-arg ""
  # The updater only runs when a newer version is published; a placeholder is enough here.
  printf 'Tarvik Oto updater placeholder\n' >"$vendor/Update.exe"
  local runtime
  runtime=$(mktemp -d)
  printf 'cef.pak placeholder\n' >"$runtime/cef.pak"
  printf 'libcef.dll placeholder\n' >"$runtime/libcef.dll"
  (cd "$runtime" && zip -q -X "$vendor/cef.zip" cef.pak libcef.dll)
  rm -rf "$runtime"
}

# demo_start_server BUILD VENDOR STATE_DIR: the vendor server on a free loopback port; sets demo_server (its
# process id) and demo_base_url. The caller stops it.
demo_start_server() {
  local build=$1 vendor=$2 state=$3
  local url_file=$state/vendor.url
  rm -f "$url_file"
  "$build/tools/vendor-server" --root "$vendor" --port 0 >"$url_file" 2>"$state/vendor.log" &
  demo_server=$!
  for _ in $(seq 1 50); do
    [ -s "$url_file" ] && break
    sleep 0.1
  done
  demo_base_url=$(head -n1 "$url_file")
  if [ -z "$demo_base_url" ]; then
    echo "the vendor server did not start (see $state/vendor.log)" >&2
    return 1
  fi
}

# demo_program_folder PROGRAM BASE_URL: a fresh installation folder holding only its installation settings;
# the updater and the runtime come from the vendor server at the first start.
demo_program_folder() {
  local program=$1 base_url=$2
  rm -rf "$program"
  mkdir -p "$program"
  cat >"$program/setup.ini" <<INI
[Updater]
UpdaterBaseUrl=$base_url
SettingsPageName=$demo_page
UpdaterPublisher=Tarvik Oto Yazilim A.S.
INI
}
