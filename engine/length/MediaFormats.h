#pragma once

// The libavformat demuxers the engine lets open a file: containers of audio and video. Left out
// on purpose are those that open other files or the network by what a file says (playlists,
// HLS, DASH, concat lists, SDP, image sequences), and text formats.
inline constexpr const char* mediaFormatWhitelist =
    "mp3,wav,w64,asf,avi,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,ogg,flac,aac,ac3,eac3,"
    "mpeg,mpegts,mpegvideo,flv,amr,aiff,au,caf,dts,dtshd,truehd,mlp,wv,ape,tta,mpc,mpc8,"
    "mp2,voc,xwma,rm,nut,dv,mxf,ogv,opus,m4v,h264,hevc,gsm,shn,tak,dsf,wsaud";

// Sound of fewer samples a second than this is a damaged header, never a recording: the lowest
// rates in use are 8 kHz telephone speech and 5.5 kHz of old Flash files. A WAV stating 28 Hz
// would last 52 minutes for two seconds of samples. Such sound has no length, and the player
// does not play it (mpv alone gave up on 1,200 Hz and below, but plays anything once it
// resamples to the output's rate).
inline constexpr int lowestPlayableRate = 1500;
