#!/usr/bin/env bash
# Makes the reader's seed corpus in FOLDER with the ffmpeg program: tiny clips in every container
# and codec family the reader accepts, and single pictures.
set -euo pipefail
folder="${1:?usage: make-corpus.sh FOLDER}"
mkdir -p "$folder"
clip() { # NAME SIZE FRAMES CODEC-AND-CONTAINER-ARGUMENTS...
  local name="$1" size="$2" frames="$3"
  shift 3
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=$size:rate=25" \
    -frames:v "$frames" "$@" "$folder/$name"
}
clip mjpeg.avi 64x48 8 -c:v mjpeg -q:v 8
clip raw.avi 32x24 4 -c:v rawvideo -pix_fmt bgr24
clip ffv1.avi 32x24 4 -c:v ffv1
clip huffyuv.avi 32x24 4 -c:v huffyuv
clip msmpeg4.avi 64x48 10 -c:v msmpeg4 -g 4
clip mpeg4-bframes.mp4 64x48 12 -c:v mpeg4 -bf 2 -g 6
clip h264-bframes.mov 64x48 12 -c:v libx264 -preset ultrafast -bf 2 -g 6 -tune zerolatency -x264-params bframes=2
clip h264-open-gop.mp4 64x48 12 -c:v libx264 -preset veryfast -bf 2 -g 5 -x264-params open-gop=1
clip wmv2.wmv 64x48 8 -c:v wmv2
clip mpeg2.mpg 64x48 8 -c:v mpeg2video -bf 2 -g 4
clip mpeg2.ts 64x48 8 -c:v mpeg2video -g 4
clip interlaced.avi 64x48 6 -c:v mpeg2video -flags +ildct+ilme -top 1
clip dv.dv 720x480 1 -c:v dvvideo -pix_fmt yuv411p -r 30000/1001
clip picture.jpg 48x32 1 -c:v mjpeg
clip picture.bmp 16x12 1 -c:v bmp
# A clip with sound, for the interleaving of audio and video packets.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=64x48:rate=25" -f lavfi \
  -i "sine=frequency=440:sample_rate=8000" -frames:v 6 -shortest -c:v mjpeg -c:a pcm_s16le \
  "$folder/with-sound.avi"
# MPEG-2 whose colour description names a matrix (199) outside every known list, as a damaged
# stream can: the number is patched into each sequence display extension (its byte 7).
damage_colour_space() { # FILE
  local at
  for at in $(LC_ALL=C grep -obUaP '\x00\x00\x01\xb5[\x21\x23\x25\x27\x29\x2b\x2d\x2f]\x01\x01\x01' "$1" | cut -d: -f1); do
    printf '\xc7' | dd of="$1" bs=1 seek=$((at + 7)) conv=notrunc status=none
  done
}
for name in mpeg2-colour-space-199.mpg mpeg2-colour-space-199.ts; do
  clip "$name" 64x48 8 -c:v mpeg2video -g 4 -colorspace bt709 -color_primaries bt709 -color_trc bt709
  damage_colour_space "$folder/$name"
done
# A JPEG that opens but whose picture never decodes: two stray bytes spoil its Huffman table.
table=$(LC_ALL=C grep -obUaP '\xff\xc4' "$folder/picture.jpg" | head -1 | cut -d: -f1)
{ head -c $((table + 58)) "$folder/picture.jpg"; printf '\x01P'; tail -c +$((table + 59)) "$folder/picture.jpg"; } \
  > "$folder/picture-undecodable.jpg"
