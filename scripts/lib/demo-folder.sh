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

# demo_certificates DIR: the demo's own small certificate authority and the vendor server's certificate issued
# by it for 127.0.0.1 and localhost, made once per folder with openssl: DIR/ca.pem (what the demo installation
# trusts, its VendorCaFile), DIR/server.pem (the server's certificate, then the authority's) and DIR/server.key.
# The authority's key is deleted once the server's certificate is issued, so it can vouch for nothing else;
# nothing goes into the system's trust store.
demo_certificates() {
  local dir=$1
  if [ -s "$dir/ca.pem" ] && [ -s "$dir/server.pem" ] && [ -s "$dir/server.key" ]; then
    return 0
  fi
  mkdir -p "$dir"
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${ec[@]}" -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 825 \
    -subj "/CN=Tarvik Oto Demo CA" -addext "keyUsage=critical,keyCertSign,cRLSign"
  openssl req -new "${ec[@]}" -keyout "$dir/server.key" -out "$dir/server.csr" -subj "/CN=127.0.0.1"
  printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=critical,CA:FALSE" \
    "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" >"$dir/server.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -set_serial "0x$(openssl rand -hex 8)" \
    -days 825 -extfile "$dir/server.ext" -out "$dir/server.pem" 2>/dev/null
  rm -f "$dir/ca.key" "$dir/server.csr" "$dir/server.ext"
  [ -s "$dir/server.pem" ] || return 1
  # The server sends its chain up to the authority: Windows' TLS builds a chain only from what the server sends
  # and the system's stores, and then accepts a root the installation trusts (VendorCaFile); given only the
  # server's certificate it stops at "issuer not found".
  cat "$dir/ca.pem" >>"$dir/server.pem"
}

# demo_start_server BUILD VENDOR STATE_DIR: the vendor server over https on a free loopback port, with the
# certificate of demo_certificates STATE_DIR/tls; sets demo_server (its process id), demo_base_url and demo_ca
# (the authority the installation trusts). The caller stops it.
demo_start_server() {
  local build=$1 vendor=$2 state=$3
  local url_file=$state/vendor.url
  demo_certificates "$state/tls" || return 1
  demo_ca=$state/tls/ca.pem
  rm -f "$url_file"
  "$build/tools/vendor-server" --root "$vendor" --port 0 --cert "$state/tls/server.pem" \
    --key "$state/tls/server.key" >"$url_file" 2>"$state/vendor.log" &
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

# demo_program_folder PROGRAM BASE_URL CA: a fresh installation folder holding only its installation settings
# and the demo's certificate authority (CA, trusted for the vendor server's https); the updater and the runtime
# come from the vendor server at the first start. The installation is marked a demo: its settings page names
# the embedded ERP file, which only a demo installation opens.
demo_program_folder() {
  local program=$1 base_url=$2 ca=$3
  rm -rf "$program"
  mkdir -p "$program"
  cp "$ca" "$program/vendor-ca.pem"
  cat >"$program/setup.ini" <<INI
[Updater]
UpdaterBaseUrl=$base_url
SettingsPageName=$demo_page
UpdaterPublisher=Tarvik Oto Yazilim A.S.
VendorCaFile=vendor-ca.pem

[Database]
EmbeddedDemo=1
INI
}
