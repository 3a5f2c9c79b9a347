"""Photographs for the denoising benchmark, and the peers that denoise them.

    denoise_peers.py prepare DIR IMAGES SIGMAS SEEDS
        writes DIR/case_<image>_<sigma>_<seed>.mat (clean, noisy, sigma,
        image): scikit-image's sample photograph in grey on the 0..255
        scale, plus seeded Gaussian noise of that sigma, not clipped
    denoise_peers.py peers DIR TIMED
        denoises every case of DIR with scikit-image's non-local means (its
        documented recipe: h = 0.8 sigma estimated, fast mode, patch 5,
        distance 6), BayesShrink cycle-spun over 3 shifts and total
        variation (best weight per image of a small grid), and writes
        DIR/peers.txt (method, sigma, image, seed, PSNR); then times
        non-local means on the case TIMED (best of 3 runs) into
        DIR/peer_time.txt.
Both sides estimate sigma from the noisy image.
"""
import glob
import os
import sys
import time

import numpy as np
import scipy.io
from skimage import color, data, img_as_float, io
from skimage.restoration import (cycle_spin, denoise_nl_means, denoise_tv_chambolle,
                                 denoise_wavelet, estimate_sigma)


def grey(name):
    # The file of scikit-image's data folder whose name (without its
    # extension) is NAME.
    path = glob.glob(os.path.join(data.data_dir, name + '.*'))[0]
    image = img_as_float(io.imread(path))
    if image.ndim == 3:
        image = color.rgb2gray(image[..., :3]) if image.shape[2] >= 3 else image[..., 0]
    return 255.0 * image


def psnr(clean, estimate):
    return 10 * np.log10(255.0 ** 2 / np.mean((clean - estimate) ** 2))


def nl_means(noisy):
    sigma = estimate_sigma(noisy)
    return denoise_nl_means(noisy, h=0.8 * sigma, sigma=sigma, fast_mode=True,
                            patch_size=5, patch_distance=6)


def bayes_shrink(noisy):
    sigma = estimate_sigma(noisy)
    kwargs = dict(method='BayesShrink', mode='soft', sigma=sigma, rescale_sigma=True)
    return cycle_spin(noisy, denoise_wavelet, max_shifts=3, func_kw=kwargs, channel_axis=None,
                      num_workers=1)


def total_variation(noisy, clean):
    # Weights on the 0..1 scale; the best for this image (an oracle choice).
    scaled = noisy / 255.0
    best = None
    for weight in (0.02, 0.04, 0.06, 0.08, 0.11, 0.15):
        result = 255.0 * denoise_tv_chambolle(scaled, weight=weight)
        value = psnr(clean, result)
        if best is None or value > best:
            best = value
    return best


def prepare(folder, images, sigmas, seeds):
    os.makedirs(folder, exist_ok=True)
    for name in images.split(','):
        clean = grey(name)
        for sigma in [float(s) for s in sigmas.split(',')]:
            for seed in [int(s) for s in seeds.split(',')]:
                rng = np.random.default_rng(seed)
                noisy = clean + sigma * rng.standard_normal(clean.shape)
                scipy.io.savemat(os.path.join(folder, 'case_%s_%g_%d.mat' % (name, sigma, seed)),
                                 {'clean': clean, 'noisy': noisy, 'sigma': sigma, 'image': name})


def peers(folder, timed):
    lines = []
    for path in sorted(glob.glob(os.path.join(folder, 'case_*.mat'))):
        case = scipy.io.loadmat(path)
        clean, noisy = case['clean'], case['noisy']
        sigma = float(case['sigma'])
        image = str(case['image'][0])
        seed = os.path.basename(path)[:-4].split('_')[-1]
        for method, value in (('nlmeans', psnr(clean, nl_means(noisy))),
                              ('bayesshrink', psnr(clean, bayes_shrink(noisy))),
                              ('tv', total_variation(noisy, clean))):
            lines.append('%s %g %s %s %.4f\n' % (method, sigma, image, seed, value))
    with open(os.path.join(folder, 'peers.txt'), 'w') as out:
        out.writelines(lines)
    noisy = scipy.io.loadmat(os.path.join(folder, timed))['noisy']
    best = float('inf')
    for _ in range(3):
        start = time.perf_counter()
        nl_means(noisy)
        best = min(best, time.perf_counter() - start)
    with open(os.path.join(folder, 'peer_time.txt'), 'w') as out:
        out.write('%.6f %d %d\n' % (best, noisy.shape[0], noisy.shape[1]))


if __name__ == '__main__':
    if sys.argv[1] == 'prepare':
        prepare(*sys.argv[2:6])
    elif sys.argv[1] == 'peers':
        peers(sys.argv[2], sys.argv[3])
    else:
        sys.exit('denoise_peers.py: prepare DIR IMAGES SIGMAS SEEDS | peers DIR TIMED')
